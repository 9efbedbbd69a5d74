/*
 * Folds text for matching; the UTF-8 overload of foldedKey decodes first, then shares the other's
 * trimming and folding.
 */
#include "text/folded_text.h"

namespace norva {

QString foldedText(QStringView text) {
    return text.toString().toCaseFolded();
}

QString foldedKey(QStringView text) {
    return foldedText(text.trimmed());
}

QString foldedKey(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return foldedKey(QStringView(text));
}

} // namespace norva
