#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace norva {

// A signed span between two dates. All four numbers carry the same sign:
// negative when the measured end lies before the start.
struct DaySpan {
    int totalDays = 0;
    int years = 0;
    int months = 0;
    int days = 0;

    std::string toString() const;

    friend bool operator==(const DaySpan&, const DaySpan&) = default;
};

std::ostream& operator<<(std::ostream& out, const DaySpan& span);

} // namespace norva

template <>
struct std::hash<norva::DaySpan> {
    std::size_t operator()(const norva::DaySpan& span) const noexcept;
};
