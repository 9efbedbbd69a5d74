#pragma once

#include "days/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace norva {

// A strict reader of JSON text for decoders that make their records straight
// from it, with no Json value of the whole text. It takes only what
// parseJsonText takes and reads it to the same values; at anything else, and
// at what it leaves to that parser (fractions, exponents, numbers of 19
// digits or more, escaped surrogates, repeated keys, deep nesting, a byte
// order mark), it throws GiveUp. Its caller then parses the text the full
// way, whose result or error stands.
class JsonScanner {
public:
    struct GiveUp {};

    explicit JsonScanner(std::string_view text)
        : m_text(text) {}

    // The next character past whitespace, not taken; '\0' at the end.
    char next();
    // Takes `c` as the next character, or gives up.
    void expect(char c);
    // Only whitespace is left, or gives up.
    void end();

    // A string, its escapes decoded, in place of what `out` held.
    void string(std::string& out);
    // True when the next value is null, which is taken.
    bool null();
    // true or false, or gives up.
    bool boolean();
    // Any value as parseJsonText would make it.
    Json value();

    // An object: onMember(key) reads each member's value, in text order.
    // Keys are not compared here: a reader that cares about a repeated key
    // gives up on it itself.
    template <typename OnMember>
    void object(OnMember&& onMember) {
        enter('{');
        if (!closes('}')) {
            do {
                string(m_key);
                expect(':');
                onMember(std::string_view(m_key));
            } while (separates('}'));
        }
        --m_depth;
    }

    // A list: onElement() reads each element, in order.
    template <typename OnElement>
    void list(OnElement&& onElement) {
        enter('[');
        if (!closes(']')) {
            do {
                onElement();
            } while (separates(']'));
        }
        --m_depth;
    }

private:
    void enter(char open);
    // Takes `close` when it comes next.
    bool closes(char close);
    // After an element: true for a comma, false for `close`; gives up on
    // anything else.
    bool separates(char close);
    void word(std::string_view literal);
    Json number();
    void escape(std::string& out);
    void multiByte(std::string& out);

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_depth = 0;
    std::string m_key;
};

} // namespace norva
