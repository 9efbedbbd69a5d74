/*
 * Reads and checks how many years, months or other units lie between two repeats of a day.
 * readAnniversaryInterval sorts out the JSON kinds and passes whole numbers to
 * checkedAnniversaryInterval, which holds the range rule. A wrong kind or a missing frequency ends
 * in a FormatError, a number out of range in an InvalidArgument.
 */
#include "domain/anniversary_interval.h"

#include "domain/errors.h"

#include <limits>
#include <string>

namespace norva {

namespace {

bool isBlank(const std::string& text) {
    // Empty text counts as blank too, since the search finds nothing in it.
    return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

std::string typeNameOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return "string";
    case Json::value_t::number_float:
        return "double";
    case Json::value_t::boolean:
        return "bool";
    case Json::value_t::array:
        return "list";
    case Json::value_t::object:
        return "map";
    case Json::value_t::binary:
        return "binary";
    default:
        return value.type_name();
    }
}

// The offending value as shown in an error: a text as itself, anything else as
// JSON (bytes that are not UTF-8 replaced, so showing it cannot fail).
std::string sourceText(const Json& raw) {
    return raw.is_string() ? raw.get<std::string>()
                           : raw.dump(-1, ' ', false, Json::error_handler_t::replace);
}

InvalidArgument intervalOutOfRange(AnniversaryFreq freq, ArgumentValue value) {
    return InvalidArgument("must be 1.." + std::to_string(maxAnniversaryInterval(freq)) + " for " +
                               std::string(wireName(freq)),
                           "anniversaryInterval", std::move(value));
}

} // namespace

std::int64_t checkedAnniversaryInterval(AnniversaryFreq freq, std::int64_t interval) {
    if (interval < 1 || interval > maxAnniversaryInterval(freq)) {
        throw intervalOutOfRange(freq, interval);
    }
    return interval;
}

std::optional<std::int64_t> readAnniversaryInterval(const Json& raw,
                                                    std::optional<AnniversaryFreq> freq) {
    // Checked first, so blank text is reported as empty whether or not there is a frequency.
    if (raw.is_string() && isBlank(raw.get_ref<const std::string&>())) {
        throw FormatError("anniversary_interval is empty", sourceText(raw));
    }
    if (!freq) {
        if (raw.is_null()) {
            return std::nullopt;
        }
        throw FormatError("anniversary_interval requires anniversary_freq", sourceText(raw));
    }
    // A frequency without an interval means every single unit, so null reads as 1.
    if (raw.is_null()) {
        return 1;
    }
    // Must come before the signed test, which also accepts unsigned numbers. The parser stores
    // whole numbers without a minus sign as unsigned.
    if (raw.is_number_unsigned()) {
        const auto value = raw.get<std::uint64_t>();
        // 9223372036854775808 is one more than the signed type holds, so it is refused before the
        // cast and shown as text in the error.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw intervalOutOfRange(*freq, std::to_string(value));
        }
        return checkedAnniversaryInterval(*freq, static_cast<std::int64_t>(value));
    }
    // Parsed negative numbers arrive here, and the range check refuses them.
    if (raw.is_number_integer()) {
        return checkedAnniversaryInterval(*freq, raw.get<std::int64_t>());
    }
    // Fractions, even 2.0, and texts such as "2" end here: nothing is converted to a whole number.
    throw FormatError("anniversary_interval must be an int, got " + typeNameOf(raw),
                      sourceText(raw));
}

} // namespace norva
