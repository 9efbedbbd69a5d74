#include "domain/json.h"

#include "domain/errors.h"

namespace norva {

namespace {

struct NestedTooDeep {};

} // namespace

Json parseJsonText(std::string_view text, const std::string& what) {
    // The parser itself keeps its levels on the heap; the callback stops it
    // before the value it builds gets deeper than the rest of the program can
    // walk.
    const Json::parser_callback_t bounded = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= maxJsonDepth) {
            throw NestedTooDeep{};
        }
        return true;
    };
    try {
        return Json::parse(text, bounded);
    } catch (const Json::parse_error& error) {
        throw FormatError(what + " is not JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const NestedTooDeep&) {
        throw FormatError(what + " is nested deeper than " + std::to_string(maxJsonDepth) +
                          " levels");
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
