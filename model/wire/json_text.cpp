/*
 * Appends JSON text straight to the end of a caller's string. A string takes one of three routes:
 * plain ASCII is copied between quotes, text with bytes beyond ASCII goes through Json's own dump,
 * and the remaining ASCII is escaped one character at a time. The list writer and the recursive
 * value writer put their strings through that same routine, so keys, items and values are escaped
 * alike. A throw part-way through a list or object leaves what was already appended in the
 * caller's string.
 */
#include "wire/json_text.h"

#include <algorithm>

namespace norva {

void appendJsonString(std::string& text, std::string_view value) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and
    // fail the first comparison for the wrong reason.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    };
    // An empty value passes this test too and comes out as two quotes.
    if (std::all_of(value.begin(), value.end(), plain)) {
        text += '"';
        text += value;
        text += '"';
        return;
    }
    // Beyond ASCII, Json decides: it refuses text that is not UTF-8.
    if (std::any_of(value.begin(), value.end(), [](char c) { return (c & 0x80) != 0; })) {
        text += Json(std::string(value)).dump();
        return;
    }
    static constexpr char hex[] = "0123456789abcdef";
    text += '"';
    for (const char c : value) {
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\b':
            text += "\\b";
            break;
        case '\f':
            text += "\\f";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                text += "\\u00";
                text += hex[c >> 4];
                text += hex[c & 0xf];
            } else {
                text += c;
            }
        }
    }
    text += '"';
}

std::string jsonStringList(const std::vector<std::string>& values) {
    std::string list = "[";
    for (const std::string& value : values) {
        // The opening bracket alone has size 1, and even an empty text adds two quotes, so a
        // larger size means an item came before.
        if (list.size() > 1) {
            list += ',';
        }
        appendJsonString(list, value);
    }
    list += ']';
    return list;
}

void appendJson(std::string& text, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        text += '{';
        bool first = true;
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
            if (!first) {
                text += ',';
            }
            first = false;
            appendJsonString(text, key);
            text += ':';
            appendJson(text, member);
        }
        text += '}';
        return;
    }
    case Json::value_t::array: {
        text += '[';
        bool first = true;
        for (const Json& item : value.get_ref<const Json::array_t&>()) {
            if (!first) {
                text += ',';
            }
            first = false;
            appendJson(text, item);
        }
        text += ']';
        return;
    }
    case Json::value_t::string:
        appendJsonString(text, value.get_ref<const std::string&>());
        return;
    case Json::value_t::boolean:
        text += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::null:
        text += "null";
        return;
    case Json::value_t::number_integer:
        text += std::to_string(value.get<std::int64_t>());
        return;
    // Kept apart from the signed case because values above the int64 maximum fit only here; read
    // as int64 they would turn negative.
    case Json::value_t::number_unsigned:
        text += std::to_string(value.get<std::uint64_t>());
        return;
    default:
        // Doubles and the rest: how they are written is Json's to decide.
        text += value.dump();
    }
}

} // namespace norva
