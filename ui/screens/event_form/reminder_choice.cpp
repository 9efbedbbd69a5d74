#include "screens/event_form/reminder_choice.h"

#include <QString>
#include <algorithm>

namespace norva {

namespace {

bool isPreset(int daysBefore) {
    return std::find(ReminderChoice::presets.begin(), ReminderChoice::presets.end(), daysBefore) !=
           ReminderChoice::presets.end();
}

std::optional<int> readCustomDays(const std::string& text) {
    bool number = false;
    const QString trimmed = QString::fromStdString(text).trimmed();
    const int days = trimmed.toInt(&number);
    const bool digitsOnly =
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); });
    if (!number || !digitsOnly || days < 1 || days > maxReminderDaysBefore) {
        return std::nullopt;
    }
    return days;
}

} // namespace

ReminderChoice ReminderChoice::fromRules(const ReminderRules& rules) {
    ReminderChoice choice;
    for (const int daysBefore : rules.daysBefore) {
        if (!isPreset(daysBefore) && !choice.customOn) {
            choice.customOn = true;
            choice.customText = std::to_string(daysBefore);
        } else {
            choice.days.push_back(daysBefore);
        }
    }
    choice.timeText = minuteOfDayText(rules.minuteOfDay);
    return choice;
}

bool ReminderChoice::chosen(int daysBefore) const {
    return std::find(days.begin(), days.end(), daysBefore) != days.end();
}

void ReminderChoice::toggle(int daysBefore) {
    if (chosen(daysBefore)) {
        std::erase(days, daysBefore);
    } else {
        days.insert(std::upper_bound(days.begin(), days.end(), daysBefore), daysBefore);
    }
}

ReminderChoice::Problem ReminderChoice::problem() const {
    if (customOn && !readCustomDays(customText)) {
        return Problem::customDays;
    }
    if (!readTypedTimeOfDay(timeText)) {
        return Problem::time;
    }
    return Problem::none;
}

std::optional<ReminderRules> ReminderChoice::rules() const {
    const auto minute = readTypedTimeOfDay(timeText);
    if (problem() != Problem::none || !minute) {
        return std::nullopt;
    }
    ReminderRules rules{.daysBefore = days, .minuteOfDay = *minute};
    if (customOn) {
        rules.daysBefore.push_back(*readCustomDays(customText));
    }
    std::sort(rules.daysBefore.begin(), rules.daysBefore.end());
    rules.daysBefore.erase(std::unique(rules.daysBefore.begin(), rules.daysBefore.end()),
                           rules.daysBefore.end());
    return rules;
}

std::optional<int> readTypedTimeOfDay(const std::string& text) {
    QString time = QString::fromStdString(text).trimmed();
    time.replace(QChar(0xFF1A), QLatin1Char(':'));
    if (time.size() == 4) {
        time.prepend(QLatin1Char('0'));
    }
    return parseMinuteOfDay(time.toStdString());
}

} // namespace norva
