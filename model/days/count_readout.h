#pragma once

#include "days/day_span.h"
#include "days/event.h"

#include <string>
#include <vector>

namespace norva {

class AppLocalizations;

// The big number of a day: the count without its sign. The words beside it
// ("1023 days ago", "Starts in 3 days") already say which way it runs, and a
// minus before "ago" would say it twice.
std::string shownCount(int totalDays);

// One number of the years, months and days readout with its unit.
struct SpanReadoutPart {
    std::string number;
    std::string unit;

    friend bool operator==(const SpanReadoutPart&, const SpanReadoutPart&) = default;
};

// A span as years, months and days: "1 y 1 m 0 d ago", "1 年 1 个月 0 天前".
// The numbers carry no sign; a day that has passed says so once, in the
// last unit ("d ago", "天前").
struct SpanReadout {
    std::vector<SpanReadoutPart> parts;
    // The whole readout in words, for screen readers.
    std::string spoken;

    friend bool operator==(const SpanReadout&, const SpanReadout&) = default;
};

SpanReadout spanReadout(const AppLocalizations& texts, const Event& day, const DaySpan& span);

// The text kept on one line however narrow its room: blanks that do not
// break, and no break between Chinese characters, so that a count reads
// "1140 days left" or "已过 1023 天" and never loses its unit to the next line.
std::string unbreakable(const std::string& text);

} // namespace norva
