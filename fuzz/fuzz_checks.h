#pragma once

#include "days/errors.h"
#include "days/json.h"

#include <cstdlib>

namespace norva::fuzz {

// Ends the run as a fault when a property of a parser does not hold.
inline void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Runs `parse`, taking the two errors the parsers refuse bad input with (a
// FormatError, or the InvalidArgument of a broken record rule) as a refusal;
// any other error escapes and is a fault.
template <typename Parse>
void parseOrRefuse(Parse&& parse) {
    try {
        parse();
    } catch (const FormatError&) {
    } catch (const InvalidArgument&) {
    }
}

} // namespace norva::fuzz
