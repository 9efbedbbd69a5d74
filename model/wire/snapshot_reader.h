#pragma once

#include "wire/models.h"

#include <optional>
#include <string_view>

namespace norva {

// A snapshot page read straight from the answer's text into its days and
// categories, with no Json value of the whole body made and freed on the
// way: what snapshotFromJson(parseJsonText(text)) gives. None when the text
// holds anything that way might refuse or read otherwise; the caller then
// takes it, for its result or its error.
std::optional<SnapshotPage> readSnapshotPage(std::string_view text);

} // namespace norva
