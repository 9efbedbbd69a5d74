/*
 * Checks an anniversary's interval against its unit and reads it from JSON. Malformed or
 * mismatched values are a FormatError, whole numbers out of range an InvalidArgument.
 */
#include "days/anniversary_interval.h"

#include "days/errors.h"

#include <limits>
#include <string>

namespace norva {

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

InvalidArgument intervalOutOfRange(AnniversaryFreq freq, ArgumentValue value) {
    return InvalidArgument("must be 1.." + std::to_string(maxAnniversaryInterval(freq)) + " for " +
                               std::string(wireName(freq)),
                           "anniversaryInterval", std::move(value));
}

} // namespace

std::int64_t checkedAnniversaryInterval(AnniversaryFreq freq, std::int64_t interval) {
    // For months, 1 and 120 pass while 0 and 121 throw.
    if (interval < 1 || interval > maxAnniversaryInterval(freq)) {
        throw intervalOutOfRange(freq, interval);
    }
    return interval;
}

std::optional<std::int64_t> readAnniversaryInterval(const Json& raw,
                                                    std::optional<AnniversaryFreq> freq) {
    // Comes before the unit check, so blank text is reported as empty with or without a unit.
    if (raw.is_string() && isBlank(raw.get_ref<const std::string&>())) {
        throw FormatError("anniversary_interval is empty", jsonShown(raw));
    }
    if (!freq) {
        if (raw.is_null()) {
            return std::nullopt;
        }
        throw FormatError("anniversary_interval requires anniversary_freq", jsonShown(raw));
    }
    if (raw.is_null()) {
        // A unit without an interval means every single one.
        return 1;
    }
    if (raw.is_number_unsigned()) {
        const auto value = raw.get<std::uint64_t>();
        // Tested before the cast, which would turn 9223372036854775808 negative. The value is
        // reported as text because it does not fit the signed type.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw intervalOutOfRange(*freq, std::to_string(value));
        }
        return checkedAnniversaryInterval(*freq, static_cast<std::int64_t>(value));
    }
    // Unsigned numbers have returned above, so this takes signed ones, such as -3, which then
    // fails the range check.
    if (raw.is_number_integer()) {
        return checkedAnniversaryInterval(*freq, raw.get<std::int64_t>());
    }
    // Reached by fractions, 2.0 included, and by text such as "3".
    throw FormatError("anniversary_interval must be an int, got " + jsonKindName(raw),
                      jsonShown(raw));
}

} // namespace norva
