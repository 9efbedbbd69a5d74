// Calendar files from any calendar: their events become days or are listed
// as skipped, or the file is refused with a FormatError; the days read are
// exported and import again as the same number of days.
#include "fuzz_checks.h"
#include "ics_export.h"
#include "ics_import.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Instant now = CivilDate(2025, 1, 10).toUtc();
    fuzz::parseOrRefuse([&] {
        const IcsImport read = readIcsText(text, now);
        const IcsImport again = readIcsText(icsCalendarText(read.days, {}, now), now);
        fuzz::require(again.days.size() == read.days.size());
        fuzz::require(again.skipped.empty());
    });
    return 0;
}
