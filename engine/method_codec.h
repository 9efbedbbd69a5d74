#pragma once

#include "engine/encodable_value.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norva::engine {

using Bytes = std::vector<std::uint8_t>;

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

struct MethodError {
    std::string code;
    std::optional<std::string> message;
    EncodableValue details;
};

// What a method call came back with: a value, an error, or (no handler, or
// a handler that does not know the method) "not implemented".
struct MethodResult {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    EncodableValue value;
    MethodError error;

    static MethodResult success(EncodableValue value = {}) {
        return {Kind::success, std::move(value), {}};
    }
    static MethodResult failure(MethodError error) { return {Kind::error, {}, std::move(error)}; }
    static MethodResult notImplemented() { return {}; }
};

class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standard binary method codec. Values are a type byte and their data,
// little-endian; sizes take one byte below 254, else 254 and two bytes, or
// 255 and four; doubles are aligned to 8 bytes. A call is the method name and
// its argument; an answer is 0 and the value, or 1 and the error's code,
// message and details; an empty answer means "not implemented".
class StandardMethodCodec {
public:
    static Bytes encodeValue(const EncodableValue& value);
    static EncodableValue decodeValue(const Bytes& bytes);

    static Bytes encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(const Bytes& bytes);

    static Bytes encodeResult(const MethodResult& result);
    static MethodResult decodeResult(const Bytes& bytes);
};

} // namespace norva::engine
