#pragma once

#include "days/civil_date.h"
#include "reminders/reminder_rules.h"

#include <string>

namespace norva {

class AppLocalizations;

// A notification's body: how far the occurrence is from `today` and its
// date, "In 3 days · 5 April 2025" / "还有 3 天 · 2025年4月5日". Counted when
// it fires, so one fired late still tells the truth.
std::string reminderBody(const CivilDate& occurrence, const CivilDate& today, bool chinese);

// A day's reminders in one line: "On the day, 3 days before · 09:00" /
// "当天、提前 3 天 · 09:00"; "No reminders" / "没有提醒" for none.
std::string reminderRulesText(const ReminderRules& rules, const AppLocalizations& texts);

} // namespace norva
