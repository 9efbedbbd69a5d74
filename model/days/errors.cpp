/*
 * Builds the errors that carry details: the message goes both to the standard base, for what(),
 * and to a member, while the optional details are moved in.
 */
#include "days/errors.h"

namespace norva {

FormatError::FormatError(const std::string& message, std::optional<std::string> source)
    : RecoverableError(message)
    , m_message(message)
    , m_source(std::move(source)) {}

InvalidArgument::InvalidArgument(const std::string& message, std::optional<std::string> name,
                                 std::optional<ArgumentValue> invalidValue)
    : std::invalid_argument(message)
    , m_message(message)
    , m_name(std::move(name))
    , m_invalidValue(std::move(invalidValue)) {}

} // namespace norva
