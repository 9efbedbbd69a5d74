/*
 * Turns parsed HTTP requests into calls on the auth and sync services, and their results or
 * ApiErrors into JSON answers. refusalOfHead judges a request before its body is read, while
 * refusalOfBody and unreadable answer for what could not be read through. A complete request goes
 * to answer, which finds its route and runs it through handle under the per-address limit.
 * Handlers that need a signed-in user call caller first, which adds a per-token limit and
 * authenticates. Refusals and malformed requests end the connection; errors thrown by a handler do
 * not.
 */
#include "http_api.h"

#include "api_error.h"
#include "request_body.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace norva::server {

namespace {

// With the charset named, clients see the type the server has always sent;
// bodies go out uncompressed, as a 500-change page compressed costs the
// better part of a second.
constexpr const char* jsonContentType = "application/json; charset=utf-8";

// Takes text that is serialized already, as the sync service returns it, so a large page is not
// parsed and dumped again.
void writeJsonText(HttpResponse& response, int status, const std::string& text) {
    response.status = status;
    response.contentType = jsonContentType;
    response.body = text;
}

void writeJson(HttpResponse& response, int status, const Json& body) {
    writeJsonText(response, status, body.dump());
}

// Puts the wait in both the header and the body, for clients that read only one of them. The
// header is appended, not replaced, so the response passed in should be a fresh one.
void writeError(HttpResponse& response, const ApiError& error) {
    Json details = Json{{"code", error.code()}, {"message", error.what()}};
    if (error.retryAfterSeconds()) {
        details["retry_after_seconds"] = *error.retryAfterSeconds();
        response.headers.emplace_back("retry-after", std::to_string(*error.retryAfterSeconds()));
    }
    writeJson(response, error.status(), Json{{"error", details}});
}

void logRequest(const HttpRequest& request, int status,
                std::chrono::steady_clock::time_point started) {
    const double millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::fprintf(stderr, "%s %s %d %.1fms\n", request.method.c_str(), request.path.c_str(), status,
                 millis);
}

constexpr const char* tooLargeMessage = "The request body is larger than 1 MiB";

// An error answered before the body was read, or while only part of it was:
// the rest cannot be told from a next request, so the connection ends.
HttpResponse refusal(const HttpRequest& request, const ApiError& error) {
    HttpResponse response;
    writeError(response, error);
    response.endsConnection = true;
    // No handler ran, so the clock starts here and the logged time is close to zero.
    logRequest(request, response.status, std::chrono::steady_clock::now());
    return response;
}

// The answers to requests that could not be read through, or that no route
// takes: their rest is no request, so the connection ends too.
HttpResponse malformed(const HttpRequest& request, int status) {
    HttpResponse response;
    // A 414 shares the code "bad_request" with a 400; only the status tells them apart.
    const char* code = status == 404   ? "not_found"
                       : status == 413 ? "payload_too_large"
                                       : "bad_request";
    writeError(response,
               ApiError(status, code,
                        status == 413 ? tooLargeMessage : "No such endpoint or malformed request"));
    response.endsConnection = true;
    std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), status);
    return response;
}

// Refusals on the headers alone.
std::optional<ApiError> refusalOfHeaders(const HttpRequest& request) {
    // "identity" means the body is sent unchanged, so it counts as no encoding.
    const std::string encoding = request.header("Content-Encoding").value_or("");
    if (!encoding.empty() && encoding != "identity") {
        return ApiError(415, "unsupported_encoding",
                        "Request bodies are taken without a Content-Encoding");
    }
    const bool chunked =
        request.header("Transfer-Encoding").value_or("").find("chunked") != std::string::npos;
    const std::optional<std::string> length = request.header("Content-Length");
    // Only a POST must announce its body. A chunked one carries no length, so its size cannot be
    // judged here and has to be bounded while it is read.
    if (request.method == "POST" && !chunked && !length) {
        return ApiError(411, "length_required", "A request body needs a Content-Length");
    }
    const std::string lengthText = length.value_or("");
    std::uint64_t bytes = 0;
    const auto [end, failure] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), bytes);
    // A length too large for 64 bits leaves bytes at 0, which would pass the size comparison, so
    // overflow is tested by its own error code. A length equal to the cap is still allowed.
    if (!lengthText.empty() && (failure == std::errc::result_out_of_range ||
                                (failure == std::errc() && bytes > HttpApi::maxBodyBytes))) {
        return ApiError(413, "payload_too_large", tooLargeMessage);
    }
    return std::nullopt;
}

// Being known is not the same as being routed: an unknown method is answered with 400, while a
// known one without a route, such as PUT, gets 404.
bool isKnownMethod(const std::string& method) {
    static constexpr std::array<std::string_view, 10> known = {
        "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"};
    return std::find(known.begin(), known.end(), method) != known.end();
}

bool takesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

} // namespace

// The handlers capture this, so the route table is tied to this very object and must not outlive
// it. One limiter serves both addresses and tokens, at the same rate.
HttpApi::HttpApi(SyncServerStore& store, double rateLimitPerSecond,
                 PasswordHashLimits passwordHashing)
    : m_auth(store, passwordHashing)
    , m_sync(store)
    , m_limiter(rateLimitPerSecond) {
    m_routes = {
        {"GET", "/healthz",
         [](const HttpRequest&, HttpResponse& response) {
             writeJson(response, 200, Json{{"status", "ok"}});
         }},
        {"POST", "/api/v1/auth/guest",
         [this](const HttpRequest& request, HttpResponse& response) {
             // The key is handed on as an optional, so the service can tell a missing header from
             // an empty one; push below turns a missing key into an empty string.
             writeJson(response, 200,
                       m_auth.registerGuest(parseRequestBody(request.body),
                                            request.header("Idempotency-Key")));
         }},
        {"POST", "/api/v1/auth/login",
         [this](const HttpRequest& request, HttpResponse& response) {
             writeJson(response, 200, m_auth.login(parseRequestBody(request.body)));
         }},
        {"POST", "/api/v1/auth/link",
         [this](const HttpRequest& request, HttpResponse& response) {
             // The caller is settled before the body is parsed, here and in push, so a request
             // with a bad token gets its 401 whatever its body holds, and costs no parsing.
             const Caller who = caller(request);
             writeJson(response, 200, m_auth.link(who, parseRequestBody(request.body)));
         }},
        {"POST", "/api/v1/auth/refresh",
         [this](const HttpRequest& request, HttpResponse& response) {
             // Neither this nor logout calls caller: the refresh token in the body speaks for the
             // device, so both still work once the access token has expired.
             writeJson(response, 200, m_auth.refresh(parseRequestBody(request.body)));
         }},
        {"POST", "/api/v1/auth/logout",
         [this](const HttpRequest& request, HttpResponse& response) {
             m_auth.logout(parseRequestBody(request.body));
             response.status = 204;
         }},
        {"POST", "/api/v1/sync/push",
         [this](const HttpRequest& request, HttpResponse& response) {
             const Caller who = caller(request);
             writeJsonText(response, 200,
                           m_sync.push(who, parseRequestBody(request.body),
                                       request.header("Idempotency-Key").value_or("")));
         }},
        {"GET", "/api/v1/sync/delta",
         [this](const HttpRequest& request, HttpResponse& response) {
             const Caller who = caller(request);
             // Only a missing parameter is refused here; "since=" with nothing after it counts as
             // present and goes on to the service.
             if (!request.hasQuery("since")) {
                 throw ApiError::validation("\"since\" is required");
             }
             writeJsonText(response, 200,
                           m_sync.delta(who, request.queryValue("since"),
                                        SyncService::clampedLimit(request.queryValue("limit"))));
         }},
        {"GET", "/api/v1/sync/snapshot",
         [this](const HttpRequest& request, HttpResponse& response) {
             const Caller who = caller(request);
             writeJsonText(response, 200,
                           m_sync.snapshot(who, request.queryValue("page"),
                                           SyncService::clampedLimit(request.queryValue("limit"))));
         }},
    };
}

// Paths are compared exactly, without patterns. A known path with the wrong method finds nothing
// either, so it ends as a 404. The pointer leads into m_routes and stays valid only while that
// table is unchanged.
const HttpApi::Route* HttpApi::routeOf(const std::string& method, const std::string& path) const {
    // A HEAD is answered as its GET, without the body.
    const std::string routed = method == "HEAD" ? "GET" : method;
    const auto found = std::find_if(m_routes.begin(), m_routes.end(), [&](const Route& route) {
        return route.method == routed && route.path == path;
    });
    return found == m_routes.end() ? nullptr : &*found;
}

// Gives the refusal to send in place of reading the body, or nullopt when reading may go on. The
// checks run in order and the first to fail decides: an unknown method with an overlong target
// gets 400, not 414.
std::optional<HttpResponse> HttpApi::refusalOfHead(const HttpRequest& head) const {
    if (!isKnownMethod(head.method)) {
        return malformed(head, 400);
    }
    if (head.target.size() > maxTargetBytes) {
        return malformed(head, 414);
    }
    if (const auto refused = refusalOfHeaders(head)) {
        return refusal(head, *refused);
    }
    // What no route takes is answered without reading its body, however
    // large its chunks would make it.
    if (takesBody(head.method) && routeOf(head.method, head.path) == nullptr) {
        return refusal(head, ApiError(404, "not_found", "No such endpoint"));
    }
    return std::nullopt;
}

// Tells the two ways a body fails apart: over the cap gives 413, cut short or too slow gives 400.
// Both end the connection, as unread bytes may still follow.
HttpResponse HttpApi::refusalOfBody(const HttpRequest& head, bool tooLarge) {
    return refusal(head, tooLarge ? ApiError(413, "payload_too_large", tooLargeMessage)
                                  : ApiError(400, "bad_request",
                                             "The request body ended early or came too slowly"));
}

HttpResponse HttpApi::unreadable(const HttpRequest& partial) {
    return malformed(partial, 400);
}

HttpResponse HttpApi::answer(const HttpRequest& request) {
    const Route* route = routeOf(request.method, request.path);
    if (route == nullptr) {
        return malformed(request, 404);
    }
    HttpResponse response;
    handle(route->handler, request, response);
    return response;
}

// Runs one handler and turns what it throws into an answer. The address limit is taken inside the
// try, so its 429 is written and logged like other errors, and it counts for every route,
// "/healthz" included.
void HttpApi::handle(const Handler& handler, const HttpRequest& request, HttpResponse& response) {
    const auto started = std::chrono::steady_clock::now();
    try {
        if (const auto wait = m_limiter.admit("address:" + request.remoteAddress)) {
            throw ApiError(429, "rate_limited", "Too many requests from this address", *wait);
        }
        handler(request, response);
    } catch (const ApiError& error) {
        // A handler may have filled in part of the response before it threw; starting afresh keeps
        // that out of the error answer.
        response = HttpResponse{};
        writeError(response, error);
    } catch (const std::exception&) {
        response = HttpResponse{};
        // The exception's own text is not passed to the client, which gets only this fixed
        // message.
        writeError(response, ApiError(500, "internal", "The server could not handle the request"));
    }
    logRequest(request, response.status, started);
}

// A request that gets here has already been counted against its address, so it must stay within
// both limits. A missing header becomes an empty string, for which bearerTokenHash throws the 401
// before the limiter sees a key.
Caller HttpApi::caller(const HttpRequest& request) {
    // Hashed once: the limiter's key and the store's lookup are both the hash.
    const std::string tokenHash =
        AuthService::bearerTokenHash(request.header("authorization").value_or(""));
    // The limit comes before the store lookup, so a flood with one token, valid or not, is turned
    // away without reaching the store. The "token:" prefix keeps these keys apart from the
    // "address:" ones in the shared limiter.
    if (const auto wait = m_limiter.admit("token:" + tokenHash)) {
        throw ApiError(429, "rate_limited", "Too many requests with this token", *wait);
    }
    return m_auth.authenticate(tokenHash);
}

} // namespace norva::server
