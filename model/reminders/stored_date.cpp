/*
 * Parses stored dates, turning the parser's InvalidArgument into FormatError with its message, so
 * callers meet one error for damaged files.
 */
#include "reminders/stored_date.h"

#include "days/errors.h"

#include <string>

namespace norva {

CivilDate readStoredDate(std::string_view text) {
    try {
        return CivilDate::parse(text);
    } catch (const InvalidArgument& error) {
        throw FormatError(std::string("A reminder file names no real date: ") + error.what());
    }
}

} // namespace norva
