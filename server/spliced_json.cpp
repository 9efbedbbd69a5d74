/*
 * Joins finished JSON texts into lists and objects by string work alone, so stored texts are never
 * parsed. Both object builders open a brace, add members with commas between them, and splice in
 * the members of a dumped Json object.
 */
#include "spliced_json.h"

namespace norva::server {

namespace {

// The members of an object's text, without its braces.
std::string_view membersOf(const std::string& objectText) {
    // The view points into `objectText`, so callers keep the dump in a named string.
    return std::string_view(objectText).substr(1, objectText.size() - 2);
}

void appendKey(std::string& text, std::string_view key) {
    appendJsonString(text, key);
    text += ':';
}

} // namespace

void appendJsonList(std::string& text, const std::vector<std::string>& items) {
    text += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += items[i];
    }
    text += ']';
}

std::string withTextMember(const Json& head, std::string_view key, std::string_view value) {
    const std::string headText = head.dump();
    std::string text = "{";
    text += membersOf(headText);
    // The opening brace counts as one character, so a longer text already holds a member.
    if (text.size() > 1) {
        text += ',';
    }
    appendKey(text, key);
    text += value;
    text += '}';
    return text;
}

std::string withTextLists(const std::vector<TextList>& lists, const Json& rest) {
    std::string text = "{";
    for (const auto& [key, items] : lists) {
        if (text.size() > 1) {
            text += ',';
        }
        appendKey(text, key);
        appendJsonList(text, items);
    }
    const std::string restText = rest.dump();
    // An empty object dumps as "{}", two characters, and adds nothing.
    if (restText.size() > 2) {
        if (text.size() > 1) {
            text += ',';
        }
        text += membersOf(restText);
    }
    text += '}';
    return text;
}

} // namespace norva::server
