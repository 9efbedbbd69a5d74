#pragma once

#include "days/civil_date.h"

#include <string>

namespace norva {

// A notification's body: how far the occurrence is from `today` and its
// date, "In 3 days · 5 April 2025" / "还有 3 天 · 2025年4月5日". Counted when
// it fires, so one fired late still tells the truth.
std::string reminderBody(const CivilDate& occurrence, const CivilDate& today, bool chinese);

} // namespace norva
