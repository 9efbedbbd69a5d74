#include "days/chinese_calendar_months.h"

#include "days/civil_date.h"
#include "days/delta_t.h"
#include "days/new_moon.h"
#include "days/solar_longitude.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace norva {

namespace {

constexpr double unixEpochJulianDay = 2440587.5;
constexpr double winterSolstice = 270.0;
constexpr double meanDaysPerTerm = 365.2422 / 12;

double julianDayOf(const CivilDate& date) {
    return date.dayNumber() + unixEpochJulianDay;
}

// The calendar's day of a moment (UT): days are counted in China Standard
// Time (UTC+8) from 1929, and before in Beijing's local mean time, 116°25′
// east.
int chinaDayOf(double julianDay) {
    static const double standardTimeFrom = julianDayOf(CivilDate(1929, 1, 1));
    const double offset = julianDay < standardTimeFrom ? (116.0 + 25.0 / 60) / 360 : 8.0 / 24;
    return static_cast<int>(std::floor(julianDay + offset - unixEpochJulianDay));
}

int newMoonDay(int lunation) {
    return chinaDayOf(universalTimeOf(newMoonJde(lunation)));
}

int solarTermDay(double degrees, double near) {
    return chinaDayOf(universalTimeOf(solarLongitudeMoment(degrees, near)));
}

// The months of the sui from the month holding the winter solstice of the
// Gregorian year `year` to the one before the month holding the next. In a
// sui of 13 months the first that holds no principal term is the leap month.
std::vector<LunarMonth> suiMonths(int year) {
    const double solsticeNear = julianDayOf(CivilDate(year, 12, 21));
    const int solstice = solarTermDay(winterSolstice, solsticeNear);
    const int nextSolstice = solarTermDay(winterSolstice, solsticeNear + 365.2422);

    int lunation = lunationNear(solstice + unixEpochJulianDay);
    while (newMoonDay(lunation) > solstice) {
        --lunation;
    }
    while (newMoonDay(lunation + 1) <= solstice) {
        ++lunation;
    }
    std::vector<int> starts{newMoonDay(lunation)};
    while (starts.back() <= nextSolstice) {
        starts.push_back(newMoonDay(++lunation));
    }
    // The last start is past the next solstice: the month before it, which
    // holds that solstice, ends the sui.
    starts.pop_back();
    const std::size_t count = starts.size() - 1;

    std::size_t leap = 0;
    if (count == 13) {
        std::vector<int> terms;
        for (int term = 1; term < 12; ++term) {
            terms.push_back(solarTermDay(std::fmod(winterSolstice + 30.0 * term, 360.0),
                                         solsticeNear + meanDaysPerTerm * term));
        }
        for (leap = 1; leap < count; ++leap) {
            const bool holdsTerm = std::any_of(terms.begin(), terms.end(), [&](int day) {
                return day >= starts[leap] && day < starts[leap + 1];
            });
            if (!holdsTerm) {
                break;
            }
        }
    }

    std::vector<LunarMonth> months;
    int number = 11;
    for (std::size_t index = 0; index < count; ++index) {
        const bool isLeap = index != 0 && index == leap;
        if (index != 0 && !isLeap) {
            number = number % 12 + 1;
        }
        months.push_back(LunarMonth{.month = number,
                                    .leapMonth = isLeap,
                                    .days = starts[index + 1] - starts[index],
                                    .firstDay = starts[index]});
    }
    return months;
}

bool isNewYear(const LunarMonth& month) {
    return month.month == 1 && !month.leapMonth;
}

} // namespace

std::vector<LunarMonth> chineseCalendarMonths(int year) {
    // A lunar year runs from 正月 of the sui that began in the December
    // before to the 正月 of the next.
    const std::vector<LunarMonth> before = suiMonths(year - 1);
    const std::vector<LunarMonth> after = suiMonths(year);
    std::vector<LunarMonth> months(std::find_if(before.begin(), before.end(), isNewYear),
                                   before.end());
    months.insert(months.end(), after.begin(), std::find_if(after.begin(), after.end(), isNewYear));
    return months;
}

} // namespace norva
