#include "reminders/reminder_text.h"

#include <array>

namespace norva {

namespace {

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
    return day + " " + months[static_cast<std::size_t>(date.month() - 1)] + " " + year;
}

} // namespace

std::string reminderBody(const CivilDate& occurrence, const CivilDate& today, bool chinese) {
    const int days = occurrence.dayNumber() - today.dayNumber();
    const std::string date = dateText(occurrence, chinese);
    if (days < 0) {
        return date;
    }
    return countText(days, chinese) + " · " + date;
}

} // namespace norva
