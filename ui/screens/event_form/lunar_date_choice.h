#pragma once

#include "days/civil_date.h"
#include "days/lunar_date.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

class AppLocalizations;

// What the form's lunar picker holds: a lunar date that always exists. A
// change of year keeps the month, in the ordinary month of its number when
// the new year lacks that leap month, and a day past the new month's end
// becomes its last day, so the picker never shows a date that is not there.
class LunarDateChoice {
public:
    // The lunar date of a Gregorian one; none outside the supported years.
    static std::optional<LunarDateChoice> of(const CivilDate& date);

    const LunarDate& date() const { return m_date; }
    CivilDate gregorian() const;

    // The months of the chosen year, in order, a leap month after its own.
    std::vector<LunarDate> monthsOfYear() const;
    // The chosen month's place among them.
    int monthIndex() const;
    // 29 or 30.
    int daysInMonth() const;

    void chooseYear(int year);
    // A place among monthsOfYear(); another is ignored.
    void chooseMonth(int index);
    // 1..daysInMonth(); another is ignored.
    void chooseDay(int day);

    friend bool operator==(const LunarDateChoice&, const LunarDateChoice&) = default;

private:
    explicit LunarDateChoice(LunarDate date)
        : m_date(date) {}

    LunarDate m_date;
};

// "Gregorian 2025-10-06" or "公历 2025-10-06": the picker's other date.
std::string gregorianDateLabel(const AppLocalizations& texts, const CivilDate& date);

} // namespace norva
