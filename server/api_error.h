#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace norva::server {

// An answer other than success: the HTTP status and the "error" body's code
// and message, with a retry delay for rate limits.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string code, const std::string& message,
             std::optional<int> retryAfterSeconds = std::nullopt)
        : std::runtime_error(message)
        , m_status(status)
        , m_code(std::move(code))
        , m_retryAfterSeconds(retryAfterSeconds) {}

    int status() const { return m_status; }
    const std::string& code() const { return m_code; }
    const std::optional<int>& retryAfterSeconds() const { return m_retryAfterSeconds; }

    static ApiError validation(const std::string& message) {
        return ApiError(400, "validation_failed", message);
    }
    static ApiError unauthorized() {
        return ApiError(401, "unauthorized", "The access token is missing, unknown or expired");
    }

private:
    int m_status;
    std::string m_code;
    std::optional<int> m_retryAfterSeconds;
};

} // namespace norva::server
