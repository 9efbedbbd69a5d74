#include "domain/json.h"

#include "domain/errors.h"

namespace norva {

namespace {

// The deepest nesting of objects and lists in the text, counted before the
// parser builds anything. A bracket inside a string does not count; in text
// that is not JSON the count may be off, but the parser refuses such text
// anyway. Much cheaper than a parser callback, which is called on every
// value and key and makes parsing several times slower.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

} // namespace

Json parseJsonText(std::string_view text, const std::string& what) {
    // The parser itself keeps its levels on the heap, but a value deeper
    // than the rest of the program can walk is refused before it is built.
    if (nestsDeeperThan(text, maxJsonDepth)) {
        throw FormatError(what + " is nested deeper than " + std::to_string(maxJsonDepth) +
                          " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw FormatError(what + " is not JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const Json::out_of_range&) {
        throw FormatError(what + " holds a number beyond the range of a double");
    }
}

std::string jsonKindName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "int";
    case Json::value_t::number_float:
        return "double";
    case Json::value_t::string:
        return "string";
    case Json::value_t::array:
        return "list";
    case Json::value_t::object:
        return "map";
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "binary";
}

std::string jsonShown(const Json& value) {
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace norva
