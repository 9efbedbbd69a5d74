#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

namespace norva {

// Text as matching compares it: case folded, so that letter case is ignored
// in every script Qt folds (Latin with accents, Greek, Cyrillic, full-width
// letters and more), not only in ASCII. Each code point folds to one code
// point, so a position in the folded text is the same position in the text.
QString foldedText(QStringView text);

// A user's name or query as matching takes it: without white space at either
// end (any Unicode blank, the ideographic space too), case folded.
QString foldedKey(QStringView text);
QString foldedKey(std::string_view utf8);

} // namespace norva
