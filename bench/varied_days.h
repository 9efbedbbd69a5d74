#pragma once

#include "days/event.h"

#include <vector>

namespace norva::bench {

// The "today" every benchmark counts from.
const CivilDate fixedToday(2026, 12, 18);

// `count` days as a real list might hold them: dates over 1900–2100, all
// three kinds, a few pinned, most anniversaries repeating by day, month or
// year, titles that repeat so that ties happen. The same on every run.
std::vector<Event> variedDays(int count);

} // namespace norva::bench
