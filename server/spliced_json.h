#pragma once

#include "days/json.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva::server {

// JSON answers around stored entities, whose texts go out as they are kept
// instead of being read and written again: the server wrote each of them
// itself, and a page holds hundreds.

// Appends `value` as a JSON string, written as Json's dump() writes it.
void appendJsonString(std::string& text, std::string_view value);

// Appends `value` as JSON text, the same as its dump(), in a fraction of the
// time for the strings, lists and maps that bodies are made of.
void appendJson(std::string& text, const Json& value);

// The JSON texts `items` as a list.
void appendJsonList(std::string& text, const std::vector<std::string>& items);

// A list member of an answer: its key and the JSON texts of its items.
using TextList = std::pair<std::string_view, std::vector<std::string>>;

// `head` with one more member, `key`, whose value is the JSON text `value`.
std::string withTextMember(const Json& head, std::string_view key, std::string_view value);

// An object of the lists, in order, followed by the members of `rest`.
std::string withTextLists(const std::vector<TextList>& lists, const Json& rest);

} // namespace norva::server
