/*
 * Builds calendar dates that carry their year, month and day together with the matching day
 * number. Text and the system clock are first turned into three integers and go through the
 * checking constructor, while a day number is range-checked and then uses the private unchecked
 * one. Both paths therefore yield a supported date whose fields and day number agree, which
 * comparison and hashing rely on.
 */
#include "days/civil_date.h"

#include "days/day_number.h"
#include "days/errors.h"
#include "days/local_time.h"

#include <ctime>
#include <ostream>
#include <stdexcept>

namespace norva {

namespace {

constexpr int minYear = 1;
constexpr int maxYear = 9999;
constexpr std::int64_t minDayNumber = daysFromCivil(minYear, 1, 1);
constexpr std::int64_t maxDayNumber = daysFromCivil(maxYear, 12, 31);

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The caller must already have checked that the range lies inside the text and holds only digits.
int readDigits(std::string_view text, std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Pads with zeros on the left and never truncates: 7 at width 2 gives "07".
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

} // namespace

CivilDate::CivilDate(int year, int month, int day)
    : m_year(0)
    , m_month(0)
    , m_day(0)
    , m_dayNumber(0) {
    if (year < minYear || year > maxYear) {
        throw InvalidArgument("Gregorian year out of range", "year", std::int64_t{year});
    }
    // The month is tested before lastDayOfMonth runs, because that function uses the month as an
    // array index.
    if (month < 1 || month > 12 || day < 1 || day > lastDayOfMonth(year, month)) {
        throw InvalidArgument("Invalid Gregorian date: " + std::to_string(year) + "-" +
                              std::to_string(month) + "-" + std::to_string(day));
    }
    m_year = static_cast<std::int16_t>(year);
    m_month = static_cast<std::int8_t>(month);
    m_day = static_cast<std::int8_t>(day);
    m_dayNumber = static_cast<std::int32_t>(daysFromCivil(year, month, day));
}

CivilDate::CivilDate(Trusted, std::int64_t year, int month, int day, std::int64_t dayNumber)
    : m_year(static_cast<std::int16_t>(year))
    , m_month(static_cast<std::int8_t>(month))
    , m_day(static_cast<std::int8_t>(day))
    , m_dayNumber(static_cast<std::int32_t>(dayNumber)) {}

CivilDate CivilDate::parse(std::string_view text) {
    // The length test comes first, so the fixed positions after it are read only when they exist.
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        isAsciiDigit(text[0]) && isAsciiDigit(text[1]) && isAsciiDigit(text[2]) &&
                        isAsciiDigit(text[3]) && isAsciiDigit(text[5]) && isAsciiDigit(text[6]) &&
                        isAsciiDigit(text[8]) && isAsciiDigit(text[9]);
    if (!shaped) {
        throw FormatError("Expected YYYY-MM-DD", std::string(text));
    }
    return CivilDate(readDigits(text, 0, 4), readDigits(text, 5, 2), readDigits(text, 8, 2));
}

CivilDate CivilDate::today() {
    const auto local = localTimeOf(std::time(nullptr));
    if (!local) {
        throw std::runtime_error("The local date cannot be read from the system clock");
    }
    // The C library counts years from 1900 and months from 0.
    return CivilDate(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday);
}

CivilDate CivilDate::fromDayNumber(std::int64_t dayNumber) {
    // Converted before the range test so that the exception can report the year.
    const CivilFields fields = civilFromDays(dayNumber);
    if (dayNumber < minDayNumber || dayNumber > maxDayNumber) {
        throw InvalidArgument("Gregorian year out of range", "year", fields.year);
    }
    return CivilDate(Trusted{}, fields.year, fields.month, fields.day, dayNumber);
}

std::string CivilDate::toIso() const {
    return padded(m_year, 4) + "-" + padded(m_month, 2) + "-" + padded(m_day, 2);
}

Instant CivilDate::toUtc() const {
    return Instant(std::chrono::sys_days(std::chrono::days(m_dayNumber)));
}

int CivilDate::compareTo(const CivilDate& other) const {
    return m_dayNumber < other.m_dayNumber ? -1 : (m_dayNumber > other.m_dayNumber ? 1 : 0);
}

std::ostream& operator<<(std::ostream& out, const CivilDate& date) {
    return out << date.toIso();
}

} // namespace norva

// Equal dates share a day number and so the same three fields, which keeps the hash consistent
// with equality.
std::size_t std::hash<norva::CivilDate>::operator()(const norva::CivilDate& date) const noexcept {
    std::size_t h = std::hash<int>{}(date.year());
    h = h * 31 + std::hash<int>{}(date.month());
    h = h * 31 + std::hash<int>{}(date.day());
    return h;
}
