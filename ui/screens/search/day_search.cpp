/*
 * Finds days by plain substring search in folded text and marks the matches for display. The
 * constructor folds the texts of each day once, needleOf folds the query, and matching compares
 * the two. markedText folds its text afresh and carries the positions found there over to the
 * original, so the shown text keeps its capitals.
 */
#include "screens/search/day_search.h"

#include "text/folded_text.h"

namespace norva {

namespace {

QString foldedUtf8(const std::string& text) {
    return foldedText(QString::fromStdString(text));
}

bool contains(const QString& haystack, QStringView needle) {
    // A null text stands for one the day does not have.
    return !haystack.isNull() && QStringView(haystack).contains(needle);
}

} // namespace

DaySearch::DaySearch(const std::vector<Event>& days,
                     const std::unordered_map<std::string, std::string>& categoryNames) {
    m_days.reserve(days.size());
    for (const Event& day : days) {
        Haystacks folded{.title = foldedUtf8(day.title()), .note = {}, .categoryName = {}};
        if (day.note()) {
            folded.note = foldedUtf8(*day.note());
        }
        if (day.categoryClientId()) {
            if (const auto name = categoryNames.find(*day.categoryClientId());
                name != categoryNames.end()) {
                folded.categoryName = foldedUtf8(name->second);
            }
        }
        // Each day gets an entry, even with no note or category, so a position in m_days is the
        // position in the list given.
        m_days.push_back(std::move(folded));
    }
}

QString DaySearch::needleOf(const QString& query) {
    // The key form is for the query alone. Texts go through foldedText, since trimming would shift
    // the positions markedText relies on.
    return foldedKey(QStringView(query));
}

std::vector<std::size_t> DaySearch::matching(QStringView needle) const {
    std::vector<std::size_t> found;
    found.reserve(needle.isEmpty() ? m_days.size() : 64);
    for (std::size_t place = 0; place < m_days.size(); ++place) {
        const Haystacks& day = m_days[place];
        // The needle has to come from needleOf: "Mum" as typed would not be found in the folded
        // "mum".
        if (needle.isEmpty() || contains(day.title, needle) || contains(day.note, needle) ||
            contains(day.categoryName, needle)) {
            found.push_back(place);
        }
    }
    return found;
}

QString markedText(QStringView text, QStringView needle, const QString& colour) {
    const QString folded = foldedText(text);
    // Folding keeps each code point one code point; should it ever not, the
    // positions would not line up, and the text goes unmarked.
    if (needle.isEmpty() || folded.size() != text.size() || !folded.contains(needle)) {
        return {};
    }
    const QString opening = QStringLiteral("<b><font color=\"%1\">").arg(colour);
    const QString closing = QStringLiteral("</font></b>");
    QString marked;
    qsizetype from = 0;
    // Pieces are escaped one by one, as escaping first would shift the positions. In "Anna & Ann"
    // the needle "ann" is found at 0 and 7, with "a & " escaped between them. Matches do not
    // overlap: "aa" marks the first two letters of "aaa".
    for (qsizetype at = folded.indexOf(needle); at >= 0;
         at = folded.indexOf(needle, at + needle.size())) {
        marked += text.mid(from, at - from).toString().toHtmlEscaped();
        marked += opening + text.mid(at, needle.size()).toString().toHtmlEscaped() + closing;
        from = at + needle.size();
    }
    marked += text.mid(from).toString().toHtmlEscaped();
    return marked;
}

} // namespace norva
