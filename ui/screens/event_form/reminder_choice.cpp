/*
 * Turns stored reminder rules into editable form state and back. Preset and custom days live in
 * one ascending list, while the number being typed stays apart as text until addCustom() or
 * rules() takes it in. Text is parsed on demand, so the form can hold unfinished input; problem()
 * names the first thing that does not read, and rules() gives a result only when nothing is wrong.
 */
#include "screens/event_form/reminder_choice.h"

#include <QString>
#include <algorithm>
#include <iterator>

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
    // toInt() also takes a leading sign, so this check is what turns away "+5". Empty text passes
    // it but fails toInt().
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
    choice.days = rules.daysBefore;
    std::sort(choice.days.begin(), choice.days.end());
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
        // Inserting at the upper bound keeps the list ascending without a new sort: 5 added to {1,
        // 7} lands between them. The search relies on days being sorted already.
        days.insert(std::upper_bound(days.begin(), days.end(), daysBefore), daysBefore);
    }
}

std::vector<int> ReminderChoice::customDays() const {
    std::vector<int> custom;
    std::copy_if(days.begin(), days.end(), std::back_inserter(custom),
                 [](int daysBefore) { return !isPreset(daysBefore); });
    return custom;
}

bool ReminderChoice::addCustom() {
    const std::optional<int> added = customOn ? readCustomDays(customText) : std::nullopt;
    if (!added) {
        return false;
    }
    // toggle() would remove a day that is already chosen, so typing a duplicate just closes the
    // field.
    if (!chosen(*added)) {
        toggle(*added);
    }
    customOn = false;
    customText.clear();
    return true;
}

ReminderChoice::Problem ReminderChoice::problem() const {
    // A closed field is not checked, so leftover text in it cannot block saving.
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
        // problem() has already shown that an open field's number reads, so the dereference has a
        // value.
        rules.daysBefore.push_back(*readCustomDays(customText));
    }
    // unique() drops only neighbouring duplicates, so the sort must come first. Days {3, 7} with 3
    // typed become {3, 7, 3}, then {3, 3, 7}, then {3, 7}.
    std::sort(rules.daysBefore.begin(), rules.daysBefore.end());
    rules.daysBefore.erase(std::unique(rules.daysBefore.begin(), rules.daysBefore.end()),
                           rules.daysBefore.end());
    return rules;
}

std::optional<int> readTypedTimeOfDay(const std::string& text) {
    QString time = QString::fromStdString(text).trimmed();
    time.replace(QChar(0xFF1A), QLatin1Char(':'));
    // Four characters are taken as a one-digit hour and padded, so "7:30" becomes "07:30".
    if (time.size() == 4) {
        time.prepend(QLatin1Char('0'));
    }
    return parseMinuteOfDay(time.toStdString());
}

} // namespace norva
