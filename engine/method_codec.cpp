/*
 * Translates values, method calls and results to and from the standard method codec's bytes. A
 * value is a type tag followed by its content, and lists and maps repeat this recursively. The
 * writer appends to one buffer and the reader moves one position forward through another, so both
 * must handle fields in the same order and with the same padding. Malformed input ends in a
 * CodecError.
 */
#include "engine/method_codec.h"

#include <cstring>

namespace norva::engine {

namespace {

// These numbers are the wire format: both sides of a channel must agree on them, so changing one
// breaks messages from a side built with the old number.
enum Type : std::uint8_t {
    nullType = 0,
    trueType = 1,
    falseType = 2,
    int32Type = 3,
    int64Type = 4,
    doubleType = 6,
    stringType = 7,
    bytesType = 8,
    listType = 12,
    mapType = 13,
};

// Appends to a buffer the caller owns; several values written in a row form one message with no
// separator between them.
class Writer {
public:
    explicit Writer(Bytes& out)
        : m_out(out) {}

    void byte(std::uint8_t value) { m_out.push_back(value); }

    template <typename T>
    void raw(T value) {
        // Copies the value in the machine's own byte order; the reader does the same, so both
        // sides must share that order.
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_out.insert(m_out.end(), bytes, bytes + sizeof(T));
    }

    // Sizes below 254 take one byte; 254 and 255 are markers for a 16-bit or 32-bit size that
    // follows. So 253 is written as one byte, 254 as the marker 254 and two bytes, and 70000 as
    // the marker 255 and four bytes.
    void size(std::size_t value) {
        if (value < 254) {
            byte(static_cast<std::uint8_t>(value));
        } else if (value <= 0xFFFF) {
            byte(254);
            raw(static_cast<std::uint16_t>(value));
        } else {
            byte(255);
            raw(static_cast<std::uint32_t>(value));
        }
    }

    // Pads by the length of the whole buffer, so alignment counts from the start of the message
    // and not from the value.
    void align(std::size_t to) {
        while (m_out.size() % to != 0) {
            byte(0);
        }
    }

    void value(const EncodableValue& encodable) {
        std::visit(
            [this](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    byte(nullType);
                } else if constexpr (std::is_same_v<V, bool>) {
                    byte(v ? trueType : falseType);
                } else if constexpr (std::is_same_v<V, std::int32_t>) {
                    byte(int32Type);
                    raw(v);
                } else if constexpr (std::is_same_v<V, std::int64_t>) {
                    byte(int64Type);
                    raw(v);
                } else if constexpr (std::is_same_v<V, double>) {
                    byte(doubleType);
                    // For a lone double the tag is byte 0, seven zeros fill bytes 1 to 7, and the
                    // number takes bytes 8 to 15. Behind a result's envelope byte the tag is byte
                    // 1 and six zeros are enough.
                    align(8);
                    raw(v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    byte(stringType);
                    size(v.size());
                    m_out.insert(m_out.end(), v.begin(), v.end());
                } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
                    byte(bytesType);
                    size(v.size());
                    m_out.insert(m_out.end(), v.begin(), v.end());
                } else if constexpr (std::is_same_v<V, EncodableList>) {
                    byte(listType);
                    size(v.size());
                    for (const EncodableValue& element : v) {
                        this->value(element);
                    }
                } else {
                    // This last branch stands for the map, so a new alternative of EncodableValue
                    // needs a tag and a branch of its own before it.
                    byte(mapType);
                    size(v.size());
                    for (const auto& [key, entry] : v) {
                        this->value(key);
                        this->value(entry);
                    }
                }
            },
            static_cast<const EncodableValue::variant&>(encodable));
    }

private:
    Bytes& m_out;
};

// Walks over bytes it does not own, so they must outlive it. Reads check the remaining length
// first, and a short message throws instead of reading past the end.
class Reader {
public:
    explicit Reader(const Bytes& in)
        : m_in(in) {}

    bool atEnd() const { return m_at == m_in.size(); }

    std::uint8_t byte() {
        need(1);
        return m_in[m_at++];
    }

    template <typename T>
    T raw() {
        need(sizeof(T));
        T value;
        // Copied rather than cast, because the position need not be aligned for T.
        std::memcpy(&value, m_in.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    std::size_t size() {
        const std::uint8_t first = byte();
        if (first < 254) {
            return first;
        }
        return first == 254 ? raw<std::uint16_t>() : raw<std::uint32_t>();
    }

    EncodableValue value(int depth = 0) {
        // Bounds the recursion, and with it the stack a message can use: the outermost value has
        // depth 0, so a value inside 64 nested lists still decodes and one inside 65 throws.
        if (depth > 64) {
            throw CodecError("Values nest too deeply");
        }
        switch (byte()) {
        case nullType:
            return {};
        case trueType:
            return true;
        case falseType:
            return false;
        case int32Type:
            return raw<std::int32_t>();
        case int64Type:
            return raw<std::int64_t>();
        case doubleType:
            // Skips the writer's padding by the same rule, counted from the start of the message;
            // the skipped bytes are not checked for being zero.
            while (m_at % 8 != 0) {
                byte();
            }
            return raw<double>();
        case stringType: {
            const std::size_t length = size();
            // The length comes from the message, so it is checked before the iterators are formed.
            need(length);
            std::string text(m_in.begin() + static_cast<long>(m_at),
                             m_in.begin() + static_cast<long>(m_at + length));
            m_at += length;
            return text;
        }
        case bytesType: {
            const std::size_t length = size();
            need(length);
            Bytes bytes(m_in.begin() + static_cast<long>(m_at),
                        m_in.begin() + static_cast<long>(m_at + length));
            m_at += length;
            return bytes;
        }
        case listType: {
            const std::size_t count = size();
            EncodableList list;
            // The list grows only as elements are really read. Each takes at least its tag byte,
            // so a count larger than the message holds ends in a throw.
            for (std::size_t i = 0; i < count; ++i) {
                list.push_back(value(depth + 1));
            }
            return list;
        }
        case mapType: {
            const std::size_t count = size();
            EncodableMap map;
            for (std::size_t i = 0; i < count; ++i) {
                // The key is read in a statement of its own because the order in which function
                // arguments are evaluated is not fixed, and the key comes first in the bytes.
                EncodableValue key = value(depth + 1);
                map.emplace_back(std::move(key), value(depth + 1));
            }
            return map;
        }
        default:
            throw CodecError("Unknown value type in a message");
        }
    }

private:
    void need(std::size_t count) const {
        // The position never passes the end, so this subtraction cannot wrap, whereas adding a
        // large count to the position could.
        if (m_in.size() - m_at < count) {
            throw CodecError("A message ends in the middle of a value");
        }
    }

    const Bytes& m_in;
    std::size_t m_at = 0;
};

} // namespace

Bytes StandardMethodCodec::encodeValue(const EncodableValue& value) {
    Bytes out;
    Writer(out).value(value);
    return out;
}

EncodableValue StandardMethodCodec::decodeValue(const Bytes& bytes) {
    Reader in(bytes);
    EncodableValue value = in.value();
    // Leftover bytes mean that the input was not exactly one value, so it is refused.
    if (!in.atEnd()) {
        throw CodecError("A message has bytes after its value");
    }
    return value;
}

Bytes StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    Bytes out;
    Writer writer(out);
    // The name is written as an ordinary string value with its own tag, directly followed by the
    // arguments; a call without arguments still carries a null.
    writer.value(call.method);
    writer.value(call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const Bytes& bytes) {
    Reader in(bytes);
    EncodableValue method = in.value();
    EncodableValue arguments = in.value();
    // A message with only a name has already thrown while the arguments were read; this refuses a
    // name that is not a string and bytes after the second value.
    if (!method.text() || !in.atEnd()) {
        throw CodecError("A method call is not a method name and one argument");
    }
    return MethodCall{*method.text(), std::move(arguments)};
}

Bytes StandardMethodCodec::encodeResult(const MethodResult& result) {
    Bytes out;
    Writer writer(out);
    // The first byte tells success (0) from error (1). A success holding null is thus the two
    // bytes 0 and 0, which stays distinct from the empty answer.
    switch (result.kind) {
    case MethodResult::Kind::success:
        writer.byte(0);
        writer.value(result.value);
        break;
    case MethodResult::Kind::error:
        writer.byte(1);
        writer.value(result.error.code);
        // A missing message is written as null, so that an error always has three values and the
        // details keep their place.
        writer.value(result.error.message ? EncodableValue(*result.error.message)
                                          : EncodableValue());
        writer.value(result.error.details);
        break;
    // Writes nothing: the empty answer is also what the messenger gives for a channel without a
    // handler, so both decode to "not implemented".
    case MethodResult::Kind::notImplemented:
        break;
    }
    return out;
}

MethodResult StandardMethodCodec::decodeResult(const Bytes& bytes) {
    if (bytes.empty()) {
        return MethodResult::notImplemented();
    }
    Reader in(bytes);
    const std::uint8_t envelope = in.byte();
    if (envelope == 0) {
        EncodableValue value = in.value();
        return MethodResult::success(std::move(value));
    }
    if (envelope != 1) {
        throw CodecError("An answer is neither a value nor an error");
    }
    // The three values must be read in the order they were written, and before the code is
    // checked.
    EncodableValue code = in.value();
    EncodableValue message = in.value();
    EncodableValue details = in.value();
    if (!code.text()) {
        throw CodecError("An error answer has no code");
    }
    return MethodResult::failure(
        MethodError{*code.text(), message.text() ? std::optional(*message.text()) : std::nullopt,
                    std::move(details)});
}

} // namespace norva::engine
