#pragma once

#include "days/errors.h"
#include "days/event.h"
#include "days/instant.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// A calendar file refused as a whole; nothing of it is imported.
class IcsFileError : public FormatError {
public:
    enum class Problem { notACalendar, tooManyEvents };

    IcsFileError(Problem problem, const std::string& message)
        : FormatError(message)
        , m_problem(problem) {}

    Problem problem() const { return m_problem; }

private:
    Problem m_problem;
};

inline constexpr std::size_t maxIcsEvents = 10000;
inline constexpr std::uintmax_t maxIcsFileBytes = 16u * 1024u * 1024u;

// An event left out, by its summary, and why (in English; the screens show
// the reason's own text).
struct SkippedEvent {
    enum class Reason { notAllDay, unreadable, unrepresentableRule, changedOccurrence, repeated };

    std::string summary;
    Reason reason;
};

struct IcsImport {
    // Not yet stored: each becomes a day only when the import is applied.
    std::vector<Event> days{};
    std::vector<SkippedEvent> skipped{};
};

// The all-day events of an iCalendar text as days: those without a repeat as
// countdowns (or count-ups, for a file of Norva's own), those repeating every
// N days, weeks, months or years from their start as anniversaries. An
// event's UID names its day, so importing a file again finds the same days.
// Throws IcsFileError for a text that is no calendar or holds more than
// maxIcsEvents events, counted before libical reads it.
IcsImport readIcsText(std::string_view text, Instant now);

// The same for a file, refused unread when larger than maxIcsFileBytes.
IcsImport readIcsFile(const std::filesystem::path& file, Instant now);

} // namespace norva
