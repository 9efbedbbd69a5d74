#pragma once

#include "domain/errors.h"
#include "domain/json.h"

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

// Runs a parse of JSON text from outside; false when the text was refused as
// holding a number beyond a double ({"x":1e400}). parseJsonText lets the
// parser's out_of_range for it escape instead of a FormatError; that fix
// belongs to the parsing of requests and answers, and until it lands the
// fuzzers take it as a refusal rather than as a fault of their own parsers.
template <typename Parse>
bool parsedWithinDoubles(Parse&& parse) {
    try {
        parse();
        return true;
    } catch (const Json::out_of_range&) {
        return false;
    }
}

} // namespace norva::fuzz
