#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace norva::engine {

struct EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Maps keep their entries in the order they were written.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

// A value of the standard method codec: null, booleans, 32- and 64-bit
// integers, doubles, UTF-8 strings, byte arrays, lists and maps.
struct EncodableValue
    : std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                   std::vector<std::uint8_t>, EncodableList, EncodableMap> {
    using variant::variant;
    EncodableValue(const char* text)
        : variant(std::string(text)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    const std::string* text() const { return std::get_if<std::string>(this); }
};

} // namespace norva::engine
