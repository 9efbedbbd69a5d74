/*
 * Words reminders in English or Chinese. reminderBody joins the distance to an occurrence with its
 * date, taking the language as a flag, while reminderRulesText joins a day's lead times and clock
 * time, taking it from the text holder.
 */
#include "reminders/reminder_text.h"

#include "l10n/app_localizations.h"

#include <array>

namespace norva {

namespace {

// Expects 0 or more; reminderBody keeps negative counts away.
std::string countText(int days, bool chinese) {
    const std::string n = std::to_string(days);
    switch (days) {
    case 0:
        return chinese ? "就是今天" : "Today";
    case 1:
        return chinese ? "明天" : "Tomorrow";
    default:
        return chinese ? "还有 " + n + " 天" : "In " + n + " days";
    }
}

std::string dateText(const CivilDate& date, bool chinese) {
    static constexpr std::array<const char*, 12> months = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    const std::string day = std::to_string(date.day());
    const std::string year = std::to_string(date.year());
    if (chinese) {
        return year + "年" + std::to_string(date.month()) + "月" + day + "日";
    }
    // Months run from 1 and the array from 0, so April, 4, reads index 3.
    return day + " " + months[static_cast<std::size_t>(date.month() - 1)] + " " + year;
}

std::string daysBeforeText(int daysBefore, const AppLocalizations& texts) {
    const std::string n = std::to_string(daysBefore);
    switch (daysBefore) {
    case 0:
        return texts.pick("On the day", "当天");
    case 1:
        return texts.pick("1 day before", "提前 1 天");
    // Only exactly 7 is worded as a week; 14 stays "14 days before".
    case 7:
        return texts.pick("1 week before", "提前 1 周");
    default:
        return texts.isChinese() ? "提前 " + n + " 天" : n + " days before";
    }
}

} // namespace

std::string reminderRulesText(const ReminderRules& rules, const AppLocalizations& texts) {
    if (rules.empty()) {
        return texts.pick("No reminders", "没有提醒");
    }
    std::string line;
    for (const int daysBefore : rules.daysBefore) {
        // The separator goes before each item but the first, so none trails.
        if (!line.empty()) {
            line += texts.pick(", ", "、");
        }
        line += daysBeforeText(daysBefore, texts);
    }
    return line + " · " + minuteOfDayText(rules.minuteOfDay);
}

std::string reminderBody(const CivilDate& occurrence, const CivilDate& today, bool chinese) {
    const int days = occurrence.dayNumber() - today.dayNumber();
    const std::string date = dateText(occurrence, chinese);
    // A reminder for the day itself can fire after midnight within the grace. An occurrence on 5
    // April seen on 6 April gives -1, and the body is the date alone; seen on 4 April it gives 1,
    // "Tomorrow".
    if (days < 0) {
        return date;
    }
    return countText(days, chinese) + " · " + date;
}

} // namespace norva
