#pragma once

#include "days/instant.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace norva {

// A calendar date without time of day or zone, proleptic Gregorian, years 1 to
// 9999. Every count in the app is computed on these.
class CivilDate {
public:
    // Throws InvalidArgument ("Gregorian year out of range", or "Invalid
    // Gregorian date: " with the unpadded triple).
    CivilDate(int year, int month, int day);

    // Exactly YYYY-MM-DD with ASCII digits, else FormatError "Expected
    // YYYY-MM-DD". A well-formed text naming no real date fails like the
    // constructor.
    static CivilDate parse(std::string_view text);

    // The device's local date right now. The only meaning of "today".
    static CivilDate today();

    // The date a day number (days since 1970-01-01) falls on; throws like the
    // constructor when that is outside years 1 to 9999.
    static CivilDate fromDayNumber(std::int64_t dayNumber);

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }

    // Whole days from 1970-01-01 to this date, negative before it.
    int dayNumber() const { return m_dayNumber; }

    std::string toIso() const;
    std::string toString() const { return toIso(); }

    // 00:00:00 UTC of this date.
    Instant toUtc() const;

    int compareTo(const CivilDate& other) const;
    bool isBefore(const CivilDate& other) const { return m_dayNumber < other.m_dayNumber; }
    bool isAfter(const CivilDate& other) const { return m_dayNumber > other.m_dayNumber; }

    friend bool operator==(const CivilDate& a, const CivilDate& b) {
        return a.m_dayNumber == b.m_dayNumber;
    }
    friend std::strong_ordering operator<=>(const CivilDate& a, const CivilDate& b) {
        return a.m_dayNumber <=> b.m_dayNumber;
    }

private:
    struct Trusted {};
    // For fields already known to name a supported date.
    CivilDate(Trusted, std::int64_t year, int month, int day, std::int64_t dayNumber);

    // Small, because every day in a list carries one beside its counts.
    std::int16_t m_year;
    std::int8_t m_month;
    std::int8_t m_day;
    // Derived from the three above; kept because every count needs it.
    std::int32_t m_dayNumber;
};

std::ostream& operator<<(std::ostream& out, const CivilDate& date);

} // namespace norva

template <>
struct std::hash<norva::CivilDate> {
    std::size_t operator()(const norva::CivilDate& date) const noexcept;
};
