/*
 * Writes a lunar date as fixed-width text and reads it back strictly. A wrong shape or a non-digit
 * turns a field into -1, so a single range check refuses every malformed text.
 */
#include "days/lunar_date.h"

#include "days/errors.h"

#include <cstdio>

namespace norva {

namespace {

// The number in text[from, from + width), or -1 when it is not all ASCII
// digits.
int digitsAt(std::string_view text, std::size_t from, std::size_t width) {
    // The caller must have checked the length, as the indices are not tested here.
    int value = 0;
    for (std::size_t i = from; i < from + width; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::string lunarDateText(const LunarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::optional<LunarDate> readLunarDate(const std::optional<std::string>& text,
                                       std::optional<bool> leapMonth) {
    if (!text) {
        // Tests whether the flag is present, not its value, so a lone false throws too.
        if (leapMonth) {
            throw FormatError("Expected a lunar date beside lunar_leap_month");
        }
        return std::nullopt;
    }
    const std::string_view value = *text;
    // The length is tested first so that the indexing stays in bounds; "2024-4-01" has 9
    // characters and fails here.
    const bool shaped = value.size() == 10 && value[4] == '-' && value[7] == '-';
    const LunarDate date{.year = shaped ? digitsAt(value, 0, 4) : -1,
                         .month = shaped ? digitsAt(value, 5, 2) : -1,
                         .leapMonth = leapMonth.value_or(false),
                         .day = shaped ? digitsAt(value, 8, 2) : -1};
    if (date.year < 0 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30) {
        throw FormatError("Invalid lunar date: " + *text, *text);
    }
    return date;
}

} // namespace norva
