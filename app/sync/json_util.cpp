/*
 * Writes a point in time as UTC text by splitting it into a calendar day and the microseconds
 * since that midnight.
 */
#include "sync/json_util.h"

#include "domain/day_number.h"

#include <chrono>
#include <cstdio>

namespace norva {

std::string isoTimestamp(Instant time) {
    using namespace std::chrono;
    // floor, unlike a cast, rounds down before 1970 too: one microsecond before the epoch is day
    // -1 with 86,399,999,999 µs, so no field turns negative.
    const auto day = floor<days>(time);
    const CivilFields date = civilFromDays(day.time_since_epoch().count());
    const auto sinceMidnight = duration_cast<microseconds>(time - day).count();
    const auto secondsOfDay = sinceMidnight / 1'000'000;
    const auto fraction = sinceMidnight % 1'000'000;

    char text[40];
    const int written = std::snprintf(
        text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03lld",
        static_cast<long long>(date.year), date.month, date.day,
        static_cast<long long>(secondsOfDay / 3600), static_cast<long long>(secondsOfDay / 60 % 60),
        static_cast<long long>(secondsOfDay % 60), static_cast<long long>(fraction / 1000));
    std::string result(text, static_cast<std::size_t>(written));
    // A fraction of 500,001 µs gives ".500" and then "001"; 500,000 stops at ".500".
    if (fraction % 1000 != 0) {
        std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(fraction % 1000));
        result += text;
    }
    return result + "Z";
}

} // namespace norva
