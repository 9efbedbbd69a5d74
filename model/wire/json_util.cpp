/*
 * Turns JSON values into objects, strings and instants, and instants back into wire text. A
 * timestamp goes through a cursor that reads fixed-width fields, then a range check, then one of
 * two conversions: day arithmetic when the text names an offset, the C library's local time when
 * it does not. The inner steps report failure as an empty optional, which parseTimestamp turns
 * into a FormatError. The cursor moves only when a read succeeds, and the parser relies on that to
 * try one alternative after another.
 */
#include "wire/json_util.h"

#include "days/day_number.h"
#include "days/errors.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace norva {

namespace {

// A cursor over the text of a timestamp.
class Reader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    explicit Reader(const std::string& text)
        : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    // The '\0' at the end lets take() fail there for ordinary characters without a bounds check of
    // its own.
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }

    bool take(char c) {
        if (peek() != c) {
            return false;
        }
        ++m_at;
        return true;
    }

    // Exactly `count` ASCII digits, or none taken.
    std::optional<int> digits(std::size_t count) {
        // The length is checked before any character is read, and m_at moves only after the whole
        // group has proved to be digits. A failed call therefore leaves the position as it was,
        // which is what makes optional minutes and seconds possible.
        if (m_at + count > m_text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_text[m_at + i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        m_at += count;
        return value;
    }

    // One or more digits, read as a fraction of a second to the microsecond
    // (further digits are dropped).
    std::optional<int> fractionMicros() {
        int micros = 0;
        std::size_t read = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            // Only six digits are accumulated, which keeps the value below 1,000,000 however long
            // the fraction is. Later digits are still stepped over, so that the zone or the end of
            // the text comes next.
            if (read < 6) {
                micros = micros * 10 + (peek() - '0');
            }
            ++read;
            ++m_at;
        }
        if (read == 0) {
            return std::nullopt;
        }
        // Scales short fractions up to microseconds: ".5" reads as 5 and is multiplied by ten five
        // times, giving 500000.
        for (std::size_t i = read; i < 6; ++i) {
            micros *= 10;
        }
        return micros;
    }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
};

// Appends `value`, at least 0 and below 10 to the power `width`, as exactly
// `width` digits.
void appendDigits(std::string& text, std::int64_t value, int width) {
    // Room for four digits, so `width` must not exceed 4.
    char digits[4];
    // Filled from the last digit backwards, which yields the leading zeros: 7 at width 3 becomes
    // "007".
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, static_cast<std::size_t>(width));
}

struct ParsedTimestamp {
    // The time fields start at 0, so a date without a time means midnight.
    int year, month, day, hour = 0, minute = 0, second = 0, micros = 0;
    // Minutes east of UTC; none for a local time.
    std::optional<int> offsetMinutes;
};

std::optional<ParsedTimestamp> parseIso(const std::string& text) {
    Reader in(text);
    ParsedTimestamp t{};
    const auto year = in.digits(4);
    if (!year) {
        return std::nullopt;
    }
    // The first dash settles the style of the date: after it the second dash is required, so
    // "2024-03-01" and "20240301" pass while "2024-0301" is refused.
    const bool extended = in.take('-');
    const auto month = in.digits(2);
    if (!month || (extended && !in.take('-'))) {
        return std::nullopt;
    }
    const auto day = in.digits(2);
    if (!day) {
        return std::nullopt;
    }
    t.year = *year;
    t.month = *month;
    t.day = *day;
    if (in.take('T') || in.take('t') || in.take(' ')) {
        const auto hour = in.digits(2);
        if (!hour) {
            return std::nullopt;
        }
        t.hour = *hour;
        // The time chooses its style separately from the date, so "20240301T10:15" is accepted.
        // Minutes and seconds may be left out, but a colon promises digits: "T10" passes and
        // "T10:" does not.
        const bool colons = in.take(':');
        if (const auto minute = in.digits(2)) {
            t.minute = *minute;
            if ((!colons || in.take(':'))) {
                if (const auto second = in.digits(2)) {
                    t.second = *second;
                    if (in.take('.') || in.take(',')) {
                        const auto micros = in.fractionMicros();
                        if (!micros) {
                            return std::nullopt;
                        }
                        t.micros = *micros;
                    }
                } else if (colons) {
                    return std::nullopt;
                }
            }
        } else if (colons) {
            return std::nullopt;
        }
        // A zone is looked for only after a time. In "2024-03-01Z" the Z stays unread and the end
        // check below refuses it.
        if (in.take('Z') || in.take('z')) {
            t.offsetMinutes = 0;
        } else if (in.peek() == '+' || in.peek() == '-') {
            // Both branches consume the sign; the comma expression takes the '+' and yields 1.
            const int sign = in.take('-') ? -1 : (in.take('+'), 1);
            const auto hours = in.digits(2);
            if (!hours) {
                return std::nullopt;
            }
            in.take(':');
            // Offset minutes are optional: "+05" gives 300 and "-05:30" gives -330. The sign
            // applies to hours and minutes together.
            const int minutes = in.digits(2).value_or(0);
            if (*hours > 23 || minutes > 59) {
                return std::nullopt;
            }
            t.offsetMinutes = sign * (*hours * 60 + minutes);
        }
    }
    // Leftover text fails here, whatever was read before it. The month is checked ahead of
    // lastDayOfMonth, so that function is asked only about months 1 to 12. Hour 24 and second 60
    // are refused.
    if (!in.atEnd() || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > lastDayOfMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return std::nullopt;
    }
    return t;
}

// Seconds since 1970 of a wall-clock time in the device's time zone.
std::optional<std::int64_t> localToEpochSeconds(const ParsedTimestamp& t) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hour;
    local.tm_min = t.minute;
    local.tm_sec = t.second;
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) && !(t.year == 1969 && t.month == 12)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(seconds);
}

[[noreturn]] void notATimestamp(const Json& value) {
    throw FormatError("Expected timestamp, got " + jsonShown(value), jsonShown(value));
}

} // namespace

// The result is the argument itself, so it is valid only as long as the argument is.
const Json& requireJsonObject(const Json& value) {
    if (!value.is_object()) {
        throw FormatError("Expected JSON object, got " + jsonKindName(value));
    }
    return value;
}

Json jsonMap(const Json& value) {
    return requireJsonObject(value);
}

Json jsonMapOrEmpty(const Json& value) {
    return value.is_null() ? Json::object() : jsonMap(value);
}

std::optional<std::string> parseOptionalString(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw FormatError("Expected string, got " + jsonKindName(value));
    }
    return value.get<std::string>();
}

Instant parseTimestamp(const Json& value) {
    // The kind is tested first because get_ref throws Json's own type error, not a FormatError, on
    // a value that is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        notATimestamp(value);
    }
    const auto parsed = parseIso(value.get_ref<const std::string&>());
    if (!parsed) {
        notATimestamp(value);
    }
    std::int64_t seconds = 0;
    if (parsed->offsetMinutes) {
        // Subtracting the offset leads from the written time to UTC: 01:00 at +01:00 is 3600 -
        // 3600 = 0 seconds past midnight.
        seconds = daysFromCivil(parsed->year, parsed->month, parsed->day) * 86400 +
                  parsed->hour * 3600 + parsed->minute * 60 + parsed->second -
                  std::int64_t{*parsed->offsetMinutes} * 60;
    } else if (const auto local = localToEpochSeconds(*parsed)) {
        seconds = *local;
    } else {
        notATimestamp(value);
    }
    // The fraction is added forwards for times before 1970 as well: second -1 with 500000
    // microseconds is half a second before the epoch.
    return Instant(std::chrono::seconds(seconds) + std::chrono::microseconds(parsed->micros));
}

std::optional<Instant> parseOptionalTimestamp(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return parseTimestamp(value);
}

std::string isoTimestamp(Instant time) {
    using namespace std::chrono;
    // floor, rather than a cast that rounds toward zero, keeps the time of day non-negative before
    // 1970. One microsecond before the epoch falls on day -1 with 86,399,999,999 microseconds,
    // written as 23:59:59.999999.
    const auto day = floor<days>(time);
    const CivilFields date = civilFromDays(day.time_since_epoch().count());
    const auto sinceMidnight = duration_cast<microseconds>(time - day).count();
    const auto secondsOfDay = sinceMidnight / 1'000'000;
    const auto fraction = sinceMidnight % 1'000'000;

    // Digit by digit rather than through snprintf: the server stamps every
    // change of a push and every result with one.
    std::string text;
    text.reserve(32);
    // appendDigits can write only 0 to 9999 in four places; other years take the slower path and
    // may come out longer.
    if (date.year >= 0 && date.year <= 9999) {
        appendDigits(text, date.year, 4);
    } else {
        char year[24];
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
        text += year;
    }
    text += '-';
    appendDigits(text, date.month, 2);
    text += '-';
    appendDigits(text, date.day, 2);
    text += 'T';
    appendDigits(text, secondsOfDay / 3600, 2);
    text += ':';
    appendDigits(text, secondsOfDay / 60 % 60, 2);
    text += ':';
    appendDigits(text, secondsOfDay % 60, 2);
    text += '.';
    appendDigits(text, fraction / 1000, 3);
    // 1500 microseconds give "001" above and "500" here, while 1000 stop at "001".
    if (fraction % 1000 != 0) {
        appendDigits(text, fraction % 1000, 3);
    }
    text += 'Z';
    return text;
}

} // namespace norva
