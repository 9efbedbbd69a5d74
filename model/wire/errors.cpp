/*
 * Builds the exception for a failed HTTP answer and sorts it into kinds. errorFromResponse starts
 * from default values, lets a JSON error body replace them field by field, and hands the result to
 * the constructor. The predicates then judge the stored status and code, not the message.
 */
#include "wire/errors.h"

#include "days/errors.h"
#include "days/json.h"

namespace norva {

namespace {

// For 429, "rate_limited" and "slow down" this gives "SyncException(429 rate_limited: slow down)".
std::string textForm(int statusCode, const std::string& code, const std::string& message) {
    return "SyncException(" + std::to_string(statusCode) + " " + code + ": " + message + ")";
}

} // namespace

// The base class is initialized before the members, so textForm reads code and message before they
// are moved from.
SyncException::SyncException(int statusCode, std::string code, std::string message,
                             std::optional<std::chrono::seconds> retryAfter)
    : RecoverableError(textForm(statusCode, code, message))
    , m_statusCode(statusCode)
    , m_code(std::move(code))
    , m_message(std::move(message))
    , m_retryAfter(retryAfter) {}

// The code alone decides here, whatever the status, and the comparison is case-sensitive.
bool SyncException::isClockSkew() const {
    return m_code == "clock_skew" || m_code == "CLOCK_SKEW" || m_code == "timestamp_too_old";
}

// Status or code is enough: a 401 with a plain-text body has the code "internal" and still counts.
bool SyncException::isUnauthorized() const {
    return m_statusCode == 401 || m_code == "unauthorized";
}

bool SyncException::isRateLimited() const {
    return m_statusCode == 429 || m_code == "rate_limited";
}

bool SyncException::isCursorExpired() const {
    return m_statusCode == 410 || m_code == "cursor_expired";
}

SyncException errorFromResponse(const std::string& bodyText,
                                std::optional<std::chrono::seconds> headerRetryAfter,
                                int statusCode) {
    std::string code = "internal";
    std::string message = bodyText;
    std::optional<std::chrono::seconds> retryAfter = headerRetryAfter;

    Json body;
    try {
        body = parseJsonText(bodyText, "The error body");
    } catch (const FormatError&) {
        // Not an error body: the starting values stand.
    }
    // After a failed parse `body` is still null, so this test also keeps the defaults then.
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const Json& error = body["error"];
        // Each field is checked on its own: a numeric "code" leaves "internal" in place while
        // "message" is still read.
        if (const auto found = error.find("code"); found != error.end() && found->is_string()) {
            code = found->get<std::string>();
        }
        if (const auto found = error.find("message"); found != error.end() && found->is_string()) {
            message = found->get<std::string>();
        }
        if (const auto found = error.find("retry_after_seconds");
            !headerRetryAfter && found != error.end() && found->is_number()) {
            // Whole seconds below 10^12, as the header's twelve digits allow;
            // a value past them (or below zero) is no delay, and a double
            // that large would not even convert.
            const double seconds = found->get<double>();
            // The cast drops the fraction, so 2.9 becomes 2 seconds.
            if (seconds >= 0 && seconds < 1e12) {
                retryAfter = std::chrono::seconds(static_cast<long long>(seconds));
            }
        }
    }
    return SyncException(statusCode, std::move(code), std::move(message), retryAfter);
}

} // namespace norva
