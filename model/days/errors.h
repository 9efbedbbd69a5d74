#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace norva {

// Failures that come from outside the program (stored rows, server answers,
// files). Loops and chains that must survive bad input catch this family and
// nothing else.
class RecoverableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that does not have the expected form. `source` is the offending text,
// when there is one to show.
class FormatError : public RecoverableError {
public:
    explicit FormatError(const std::string& message,
                         std::optional<std::string> source = std::nullopt);

    const std::string& message() const { return m_message; }
    const std::optional<std::string>& source() const { return m_source; }

private:
    std::string m_message;
    std::optional<std::string> m_source;
};

// A file, folder or device that could not be read or written.
class IoError : public RecoverableError {
public:
    using RecoverableError::RecoverableError;
};

// The offending value of an invalid argument: every validated argument of the
// domain is either a number or a text.
using ArgumentValue = std::variant<std::int64_t, std::string>;

// A programming error: a caller passed a value the callee does not accept.
class InvalidArgument : public std::invalid_argument {
public:
    explicit InvalidArgument(const std::string& message,
                             std::optional<std::string> name = std::nullopt,
                             std::optional<ArgumentValue> invalidValue = std::nullopt);

    const std::string& message() const { return m_message; }
    const std::optional<std::string>& name() const { return m_name; }
    const std::optional<ArgumentValue>& invalidValue() const { return m_invalidValue; }

private:
    std::string m_message;
    std::optional<std::string> m_name;
    std::optional<ArgumentValue> m_invalidValue;
};

// A programming error: an operation was called while its object cannot serve
// it (for example a provider read before it was bound).
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace norva
