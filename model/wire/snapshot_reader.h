#pragma once

#include "wire/json_scanner.h"
#include "wire/models.h"

#include <optional>
#include <string_view>
#include <vector>

namespace norva {

// A snapshot page read straight from the answer's text into its days and
// categories, with no Json value of the whole body made and freed on the
// way: what snapshotFromJson(parseJsonText(text)) gives. None when the text
// holds anything that way might refuse or read otherwise; the caller then
// takes it, for its result or its error.
std::optional<SnapshotPage> readSnapshotPage(std::string_view text);

// A list of days or of categories (or null, for none) at the scanner, read
// as the page's are, for another body that holds such lists. Throws
// JsonScanner::GiveUp, or the error of a record that breaks a rule.
std::vector<Event> scanEventList(JsonScanner& in);
std::vector<Category> scanCategoryList(JsonScanner& in);

} // namespace norva
