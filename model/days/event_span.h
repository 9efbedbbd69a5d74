#pragma once

#include "days/civil_date.h"
#include "days/day_span.h"
#include "days/event.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

class AppLocalizations;

// How far the day is from today: days left for a countdown or an
// anniversary's next occurrence, days since for a count-up.
DaySpan spanFor(const Event& day, const CivilDate& today);

// spanFor(day, today).totalDays, without the calendar split.
int totalDaysFor(const Event& day, const CivilDate& today);

// The short count text of a day ("3 days left", "已经 12 天"); only the
// span's totalDays is used.
std::string countLabel(const AppLocalizations& texts, const Event& day, const DaySpan& span);

// The same text from the count alone: a count-up's or another day's.
std::string countCaption(const AppLocalizations& texts, bool countUp, int totalDays);

// "Every 3 months · Next 2025-03-01".
std::string scheduleLabel(const AppLocalizations& texts, AnniversaryFreq freq, int interval,
                          const CivilDate& next);

// That text for a repeating anniversary, else none; a lunar day's has its
// lunar date before the next date, "Every 1 year · Lunar 8/15 · Next
// 2025-10-06", each of the two kept on one line.
std::optional<std::string> anniversaryScheduleLabel(const AppLocalizations& texts, const Event& day,
                                                    const CivilDate& today);

// The order of the day list: pinned first, then nearest, ahead before past,
// then title and client id. Negative when `a` comes first.
int compareEventsBySoonest(const Event& a, const Event& b, const CivilDate& today);

// The days in that order, each day counted once instead of on every
// comparison.
std::vector<Event> sortedBySoonest(std::vector<Event> days, const CivilDate& today);

} // namespace norva
