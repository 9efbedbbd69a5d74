#pragma once

#include <nlohmann/json.hpp>

namespace norva {

// Every JSON value of the system keeps its members in the order they were
// written: bodies go out in that order and the theme and reminder maps of a
// day round-trip unchanged.
using Json = nlohmann::ordered_json;

} // namespace norva
