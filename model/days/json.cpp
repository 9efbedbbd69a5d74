/*
 * Parses outside JSON under a depth limit and describes values for error messages. The parser
 * sends events to a builder, which keeps a stack of the open containers and places each new value
 * in the innermost one. Failures leave the builder as exceptions, which parseJsonText turns into
 * FormatErrors, so callers handle a single type.
 */
#include "days/json.h"

#include "days/errors.h"

#include <vector>

namespace norva {

namespace {

struct NestedTooDeep {};

// Builds the value as nlohmann's own parser does, with two differences: it
// refuses nesting deeper than maxJsonDepth as soon as it starts, before the
// value is built, and it makes room for a typical object's members at once
// instead of growing each object member by member, which halves the time of
// parsing a page of changes.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit BoundedBuilder(Json& root)
        : m_root(root) {}

    bool null() override { return put(Json()); }
    bool boolean(bool value) override { return put(Json(value)); }
    bool number_integer(number_integer_t value) override { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
    bool string(string_t& value) override { return put(Json(std::move(value))); }
    bool binary(binary_t& value) override { return put(Json(std::move(value))); }

    bool start_object(std::size_t) override {
        enter(Json::object());
        // The container just entered is on top of the stack. Reserving works because an ordered
        // object keeps its members in a vector.
        m_open.back()->get_ptr<Json::object_t*>()->reserve(typicalMembers);
        return true;
    }
    bool key(string_t& name) override {
        // A repeated key replaces the earlier value in its place.
        auto& members = *m_open.back()->get_ptr<Json::object_t*>();
        // With {"a":1,"b":2,"a":3} the second "a" finds the first, so the result is a = 3, then b
        // = 2.
        const auto found = members.find(name);
        m_member = found != members.end() ? &found->second
                                          : &members.emplace_back(std::move(name), Json()).second;
        return true;
    }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(Json::array()); }
    bool end_array() override { return leave(); }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // The error arrives as its base type, so it is cast back before throwing; otherwise the
        // separate handlers in parseJsonText would not match. An out-of-range error comes from a
        // number such as 1e999.
        if (const auto* range = dynamic_cast<const Json::out_of_range*>(&error)) {
            throw *range;
        }
        if (const auto* parse = dynamic_cast<const Json::parse_error*>(&error)) {
            throw *parse;
        }
        throw Json::parse_error::create(101, position, error.what(), nullptr);
    }

private:
    static constexpr std::size_t typicalMembers = 16;

    bool put(Json&& value) {
        place(std::move(value));
        return true;
    }
    // Returns where the value now lives, so that enter() can keep a pointer to it. With nothing
    // open, the value is the whole document.
    Json* place(Json&& value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        if (auto* list = m_open.back()->get_ptr<Json::array_t*>()) {
            return &list->emplace_back(std::move(value));
        }
        *m_member = std::move(value);
        // The slot was set by the latest key(). A nested object may overwrite m_member, but the
        // outer object receives another key before its next value.
        return m_member;
    }
    bool enter(Json&& container) {
        // The check precedes the push, so 64 open containers are accepted and the 65th is refused.
        if (m_open.size() >= static_cast<std::size_t>(maxJsonDepth)) {
            throw NestedTooDeep{};
        }
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool leave() {
        m_open.pop_back();
        return true;
    }

    Json& m_root;
    // The pointers stay valid because a container gains no element while one of its children is
    // open; only the innermost one grows.
    std::vector<Json*> m_open;
    Json* m_member = nullptr;
};

} // namespace

Json parseJsonText(std::string_view text, const std::string& what) {
    try {
        Json value;
        BoundedBuilder builder(value);
        // The result can be ignored: every callback returns true or throws, so reaching the next
        // line means the value is complete.
        Json::sax_parse(text, &builder);
        return value;
    } catch (const Json::parse_error& error) {
        throw FormatError(what + " is not JSON (at byte " + std::to_string(error.byte) + ")");
    } catch (const Json::out_of_range&) {
        throw FormatError(what + " holds a number beyond the range of a double");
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
    // The parser stores 5 as unsigned and -5 as signed; both are one kind to a reader.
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
    // The indent of -1 keeps the JSON on one line.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace norva
