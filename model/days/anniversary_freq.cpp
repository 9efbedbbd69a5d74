/*
 * Converts the repeat unit to and from its stored text, through one table used in both directions.
 */
#include "days/anniversary_freq.h"

#include "days/errors.h"
#include "days/wire_names.h"

#include <string>

namespace norva {

namespace {

// Listed in the order of the enum's values, 0 to 2.
constexpr WireNames<AnniversaryFreq, 3> freqNames{{"day", "month", "year"}};

} // namespace

std::string_view wireName(AnniversaryFreq freq) {
    return freqNames.of(freq);
}

AnniversaryFreq parseAnniversaryFreq(std::string_view text) {
    if (const auto freq = freqNames.find(text)) {
        return *freq;
    }
    // Older databases and peers wrote the unit as an adverb.
    if (text == "monthly") {
        // Only read, never written: wireName gives "month" for it afterwards.
        return AnniversaryFreq::month;
    }
    if (text == "yearly") {
        return AnniversaryFreq::year;
    }
    throw FormatError("Unknown anniversary_freq: " + std::string(text), std::string(text));
}

} // namespace norva
