#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace norva {

// Every JSON value of the system keeps its members in the order they were
// written: bodies go out in that order and the theme and reminder maps of a
// day round-trip unchanged.
using Json = nlohmann::ordered_json;

// The kind of a JSON value as error messages name it: "null", "bool", "int",
// "double", "string", "list", "map" or "binary".
std::string jsonKindName(const Json& value);

// A value as error messages show it: a text as itself, anything else as JSON
// (bytes that are not UTF-8 replaced, so showing it cannot fail).
std::string jsonShown(const Json& value);

} // namespace norva
