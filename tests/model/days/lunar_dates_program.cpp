// Answers questions about lunar dates, one a line on standard input, one
// answer a line on standard output, so that a script can hold Norva's
// calendar against another implementation in a single process:
//   months YEAR                  -> "1:29 2:30 L2:29 3:29 ..." (month:days)
//   gregorian YEAR MONTH LEAP DAY -> YYYY-MM-DD, or "invalid"
//   next YEAR MONTH LEAP DAY year|month INTERVAL TODAY -> YYYY-MM-DD
#include "days/errors.h"
#include "days/lunar_calendar.h"

#include <iostream>
#include <sstream>
#include <string>

namespace {

using norva::LunarCalendar;
using norva::LunarDate;

LunarDate readLunar(std::istream& in) {
    LunarDate date;
    int leap = 0;
    in >> date.year >> date.month >> leap >> date.day;
    date.leapMonth = leap != 0;
    return date;
}

std::string answer(const std::string& line) {
    std::istringstream in(line);
    std::string question;
    in >> question;
    if (question == "months") {
        int year = 0;
        in >> year;
        std::string months;
        for (const norva::LunarMonth& month : LunarCalendar::monthsOf(year)) {
            months += (months.empty() ? "" : " ") + std::string(month.leapMonth ? "L" : "") +
                      std::to_string(month.month) + ":" + std::to_string(month.days);
        }
        return months;
    }
    if (question == "gregorian") {
        const LunarDate date = readLunar(in);
        try {
            return LunarCalendar::toGregorian(date).toIso();
        } catch (const norva::InvalidArgument&) {
            return "invalid";
        }
    }
    if (question == "next") {
        const LunarDate start = readLunar(in);
        std::string unit, today;
        int interval = 1;
        in >> unit >> interval >> today;
        return LunarCalendar::nextOccurrence(start,
                                             unit == "month" ? norva::AnniversaryFreq::month
                                                             : norva::AnniversaryFreq::year,
                                             interval, norva::CivilDate::parse(today))
            .toIso();
    }
    return "unknown question: " + line;
}

} // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::cout << answer(line) << '\n';
    }
    return 0;
}
