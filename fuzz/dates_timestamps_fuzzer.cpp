// Dates and timestamps as stored rows and server answers give them: a text is
// a date, a timestamp, a repeat unit, a day's type and (as JSON) a repeat
// interval, or refused with a FormatError or InvalidArgument; what is read
// is written back and read again as the same value.
#include "days/anniversary_freq.h"
#include "days/anniversary_interval.h"
#include "days/civil_date.h"
#include "days/event_type.h"
#include "fuzz_checks.h"
#include "wire/json_util.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    using fuzz::parseOrRefuse;
    using fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    parseOrRefuse([&] {
        const CivilDate date = CivilDate::parse(text);
        require(CivilDate::parse(date.toIso()) == date);
        require(CivilDate::fromDayNumber(date.dayNumber()) == date);
    });
    parseOrRefuse([&] {
        const Instant time = parseTimestamp(Json(text));
        require(parseTimestamp(Json(isoTimestamp(time))) == time);
    });
    parseOrRefuse([&] { parseAnniversaryFreq(text); });
    parseOrRefuse([&] { parseEventType(text); });
    const Json interval = Json::parse(text, nullptr, false);
    if (!interval.is_discarded()) {
        for (const auto freq :
             {std::optional<AnniversaryFreq>(), std::optional(AnniversaryFreq::day),
              std::optional(AnniversaryFreq::month), std::optional(AnniversaryFreq::year)}) {
            parseOrRefuse([&] { readAnniversaryInterval(interval, freq); });
        }
    }
    return 0;
}
