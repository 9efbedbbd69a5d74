#pragma once

#include "days/json.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva {

// Writing JSON text without building a Json value first, byte for byte as
// Json's dump() writes the same value.

// Appends `value` as a JSON string. Throws Json's type_error on text that is
// not UTF-8, as dump() does.
void appendJsonString(std::string& text, std::string_view value);

// The texts as one JSON list of strings, as Json(values).dump() writes it:
// for handing a page of ids to SQLite's json_each.
std::string jsonStringList(const std::vector<std::string>& values);

// Appends `value` as JSON text, the same as its dump(), in a fraction of the
// time for the strings, lists and maps that bodies are made of.
void appendJson(std::string& text, const Json& value);

} // namespace norva
