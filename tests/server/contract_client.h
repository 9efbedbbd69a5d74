/*
 * Sends requests to a server under test and turns each reply into a status, a parsed body and
 * headers. post serializes its JSON and hands it to postRaw; postRaw and get add the optional
 * headers, and both pass their result through answerOf. A refusal is an ordinary answer, so the
 * status is left for the test to check.
 */
#pragma once

#include "days/json.h"

#include <httplib.h>
#include <string>

namespace norva::testing {

struct ApiAnswer {
    int status = 0;
    Json body;
    httplib::Headers headers;

    // Gives an empty string when the body has no error member, so a comparison fails with a
    // readable message. The error member must itself be an object, since value() throws on other
    // kinds.
    std::string errorCode() const {
        return body.is_object() && body.contains("error") ? body["error"].value("code", "") : "";
    }
    std::string errorMessage() const {
        return body.is_object() && body.contains("error") ? body["error"].value("message", "") : "";
    }
};

// A plain HTTP client for the server's contract tests, speaking the wire
// format by hand so that the tests see exactly what goes over the wire.
class ContractClient {
public:
    explicit ContractClient(const std::string& baseUrl)
        : m_client(baseUrl) {}

    ApiAnswer post(const std::string& path, const Json& body, const std::string& token = "",
                   const std::string& key = "") {
        return postRaw(path, body.dump(), token, key);
    }

    // Takes the body as text so that a test can send something that is not JSON. An empty token or
    // key leaves its header out altogether.
    ApiAnswer postRaw(const std::string& path, const std::string& body,
                      const std::string& token = "", const std::string& key = "") {
        httplib::Headers headers;
        if (!token.empty()) {
            headers.emplace("authorization", "Bearer " + token);
        }
        if (!key.empty()) {
            headers.emplace("Idempotency-Key", key);
        }
        return answerOf(m_client.Post(path, headers, body, "application/json"));
    }

    ApiAnswer get(const std::string& pathAndQuery, const std::string& token = "") {
        httplib::Headers headers;
        if (!token.empty()) {
            headers.emplace("authorization", "Bearer " + token);
        }
        return answerOf(m_client.Get(pathAndQuery, headers));
    }

private:
    static ApiAnswer answerOf(const httplib::Result& result) {
        if (!result) {
            // Without an HTTP reply the status stays 0, which matches no real status code.
            return ApiAnswer{};
        }
        // An empty body, as with a 204, becomes a null Json. The false argument makes text that
        // does not parse a discarded value instead of an exception.
        return ApiAnswer{result->status,
                         result->body.empty() ? Json() : Json::parse(result->body, nullptr, false),
                         result->headers};
    }

    httplib::Client m_client;
};

} // namespace norva::testing
