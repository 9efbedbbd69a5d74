/*
 * Turns a span's four numbers into one line of text, which streaming reuses, and into a hash.
 */
#include "days/day_span.h"

#include <ostream>

namespace norva {

std::string DaySpan::toString() const {
    return "DaySpan(totalDays: " + std::to_string(totalDays) + ", years: " + std::to_string(years) +
           ", months: " + std::to_string(months) + ", days: " + std::to_string(days) + ")";
}

std::ostream& operator<<(std::ostream& out, const DaySpan& span) {
    return out << span.toString();
}

} // namespace norva

std::size_t std::hash<norva::DaySpan>::operator()(const norva::DaySpan& span) const noexcept {
    std::size_t h = 0;
    for (const int part : {span.totalDays, span.years, span.months, span.days}) {
        // Multiplying first makes a number's position count, so swapping months and days usually
        // changes the hash.
        h = h * 31 + std::hash<int>{}(part);
    }
    return h;
}
