#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace norva {

// Every JSON value of the system keeps its members in the order they were
// written: bodies go out in that order and the theme and reminder maps of a
// day round-trip unchanged.
using Json = nlohmann::ordered_json;

// The deepest nesting of lists and maps taken from outside. Copying, writing
// and comparing a value recurse once per level, so a deeper one could
// overflow the stack; no body of the protocol comes near it.
inline constexpr int maxJsonDepth = 64;

// JSON text from outside (a request, an answer), refused while it is parsed
// as soon as it nests deeper than maxJsonDepth. Fails with a FormatError
// "<what> is not JSON (at byte N)" or "<what> is nested deeper than 64
// levels"; neither shows the text, which may hold secrets.
Json parseJsonText(std::string_view text, const std::string& what);

// The kind of a JSON value as error messages name it: "null", "bool", "int",
// "double", "string", "list", "map" or "binary".
std::string jsonKindName(const Json& value);

// A value as error messages show it: a text as itself, anything else as JSON
// (bytes that are not UTF-8 replaced, so showing it cannot fail).
std::string jsonShown(const Json& value);

} // namespace norva
