#pragma once

#include "days/event.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva {

// The day list as the search screen looks through it: each day's title,
// note and category name, case folded once when the lists change, so that
// a keystroke costs one scan of plain substring searches.
class DaySearch {
public:
    DaySearch() = default;
    // `categoryNames` maps the client ids of the listed categories to their
    // names; a day whose category is not among them is not found by one.
    DaySearch(const std::vector<Event>& days,
              const std::unordered_map<std::string, std::string>& categoryNames);

    // The query as matching takes it: trimmed, case folded.
    static QString needleOf(const QString& query);

    // The positions in the list of the days whose title, note or category
    // name contains the needle, in list order; every day for an empty one.
    std::vector<std::size_t> matching(QStringView needle) const;

private:
    struct Haystacks {
        QString title;
        // Null when the day has none.
        QString note;
        QString categoryName;
    };

    std::vector<Haystacks> m_days;
};

// The text as Qt Quick's styled text, with every occurrence of the needle
// (case folded) in bold and `colour`, and the rest escaped. Empty when
// nothing is marked: the needle is empty or not in the text, and the text
// is best shown as it is.
QString markedText(QStringView text, QStringView needle, const QString& colour);

} // namespace norva
