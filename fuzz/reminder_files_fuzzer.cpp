// The reminder files and maps as other programs leave them: a schedule file
// or a fired record is read or refused with a FormatError, and what is read
// is written back and read again as the same; a day's reminder map of any
// shape reads as rules (none for a foreign or damaged one) without throwing,
// and writing the rules keeps every other key.
#include "fuzz_checks.h"
#include "reminders/fired_reminders.h"
#include "reminders/reminder_rules.h"
#include "reminders/reminder_schedule_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    using fuzz::parseOrRefuse;
    using fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    parseOrRefuse([&] {
        const ReminderSchedule schedule = decodeReminderSchedule(text);
        require(decodeReminderSchedule(encodeReminderSchedule(schedule)) == schedule);
    });
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        return 0;
    }
    parseOrRefuse([&] {
        const FiredReminders fired = FiredReminders::fromJson(json);
        require(FiredReminders::fromJson(fired.toJson()).toJson() == fired.toJson());
    });
    const ReminderRules rules = readReminderRules(json);
    if (json.is_object()) {
        const Json written = withReminderRules(json, rules);
        require(readReminderRules(written) == rules);
        require(written.size() + 2 >= json.size());
    }
    return 0;
}
