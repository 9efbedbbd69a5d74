#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/instant.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// The repeat of an anniversary as an RFC 5545 RRULE value ("FREQ=MONTHLY;
// INTERVAL=3;…"), none for a day that does not repeat. Norva keeps a monthly
// or yearly date that a month lacks on that month's last day; plain RRULE
// would skip such months, so those rules carry RFC 7529's
// RSCALE=GREGORIAN;SKIP=BACKWARD, which libical (3.0, built with ICU)
// expands to the same dates. A day count divisible by 7 is written weekly.
std::optional<std::string> repeatRule(const Event& day);

// The days as one iCalendar (RFC 5545) text, written by libical, which
// escapes and folds every value: a countdown as an all-day event on its date,
// an anniversary as a repeating all-day event from its start, a count-up as
// one all-day event on the day it started. Each event's UID is the day's
// client id, so importing the file here again matches the same days. Days
// after the year 3000, which libical cannot write, are left out.
std::string icsCalendarText(const std::vector<Event>& days, const std::vector<Category>& categories,
                            Instant now);

} // namespace norva
