#pragma once

#include "days/errors.h"

#include <chrono>
#include <optional>
#include <string>

namespace norva {

// The one error of sync and account operations: the HTTP status (0 when no
// answer arrived), a machine-readable code, a message and, when the server
// asked for one, how long to wait before trying again.
class SyncException : public RecoverableError {
public:
    SyncException(int statusCode, std::string code, std::string message,
                  std::optional<std::chrono::seconds> retryAfter = std::nullopt);

    int statusCode() const { return m_statusCode; }
    const std::string& code() const { return m_code; }
    const std::string& message() const { return m_message; }
    const std::optional<std::chrono::seconds>& retryAfter() const { return m_retryAfter; }

    bool isClockSkew() const;
    bool isUnauthorized() const;
    bool isRateLimited() const;
    bool isCursorExpired() const;

    // "SyncException(<status> <code>: <message>)", also what what() says.
    std::string toString() const { return what(); }

private:
    int m_statusCode;
    std::string m_code;
    std::string m_message;
    std::optional<std::chrono::seconds> m_retryAfter;
};

// The error of an answer whose status the caller did not expect, from its
// body text: an {"error": {...}} body gives code, message and maybe a retry
// delay; any other body is the message of an "internal" error. A delay from
// the response header wins over one from the body.
SyncException errorFromResponse(const std::string& bodyText,
                                std::optional<std::chrono::seconds> headerRetryAfter,
                                int statusCode);

} // namespace norva
