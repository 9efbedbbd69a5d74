#pragma once

#include "days/json.h"
#include "wire/json_text.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva::server {

// JSON answers around stored entities, whose texts go out as they are kept
// instead of being read and written again: the server wrote each of them
// itself, and a page holds hundreds.

using norva::appendJson;
using norva::appendJsonString;

// The JSON texts `items` as a list.
void appendJsonList(std::string& text, const std::vector<std::string>& items);

// A list member of an answer: its key and the JSON texts of its items.
using TextList = std::pair<std::string_view, std::vector<std::string>>;

// `head` with one more member, `key`, whose value is the JSON text `value`.
std::string withTextMember(const Json& head, std::string_view key, std::string_view value);

// An object of the lists, in order, followed by the members of `rest`.
std::string withTextLists(const std::vector<TextList>& lists, const Json& rest);

} // namespace norva::server
