#include "http_api.h"

#include "api_error.h"
#include "deadline_server.h"
#include "request_body.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace norva::server {

namespace {

// With the charset named, httplib leaves the body uncompressed: it would
// otherwise pick brotli for clients that accept it, which costs the better
// part of a second per 500-change page.
constexpr const char* jsonContentType = "application/json; charset=utf-8";

void writeJsonText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, jsonContentType);
}

void writeJson(httplib::Response& response, int status, const Json& body) {
    writeJsonText(response, status, body.dump());
}

void writeError(httplib::Response& response, const ApiError& error) {
    Json details = Json{{"code", error.code()}, {"message", error.what()}};
    if (error.retryAfterSeconds()) {
        details["retry_after_seconds"] = *error.retryAfterSeconds();
        response.set_header("retry-after", std::to_string(*error.retryAfterSeconds()));
    }
    writeJson(response, error.status(), Json{{"error", details}});
}

void logRequest(const httplib::Request& request, int status,
                std::chrono::steady_clock::time_point started) {
    const double millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    std::fprintf(stderr, "%s %s %d %.1fms\n", request.method.c_str(), request.path.c_str(), status,
                 millis);
}

std::optional<std::string> headerOf(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) {
        return std::nullopt;
    }
    return request.get_header_value(name);
}

constexpr const char* tooLargeMessage = "The request body is larger than 1 MiB";

// An error answered before the body was read, or while only part of it was:
// the rest cannot be told from a next request, so the connection ends.
void refuse(httplib::Response& response, const ApiError& error) {
    writeError(response, error);
    response.set_header("Connection", "close");
    endConnectionAfterThisRequest();
}

// Refusals on the headers alone, before any of the body is read. Bodies are
// taken only as they are sent, never inflated: a few hundred kilobytes of
// gzip can stand for gigabytes.
std::optional<ApiError> refusalOfHeaders(const httplib::Request& request) {
    const std::string encoding = request.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") {
        return ApiError(415, "unsupported_encoding",
                        "Request bodies are taken without a Content-Encoding");
    }
    const bool chunked =
        request.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    if (request.method == "POST" && !chunked && !request.has_header("Content-Length")) {
        return ApiError(411, "length_required", "A request body needs a Content-Length");
    }
    const std::string length = request.get_header_value("Content-Length");
    std::uint64_t bytes = 0;
    const auto [end, failure] =
        std::from_chars(length.data(), length.data() + length.size(), bytes);
    if (!length.empty() && (failure == std::errc::result_out_of_range ||
                            (failure == std::errc() && bytes > HttpApi::maxBodyBytes))) {
        return ApiError(413, "payload_too_large", tooLargeMessage);
    }
    return std::nullopt;
}

// The whole body, read piece by piece so that no framing (a length, chunks)
// takes more than maxBodyBytes.
std::string boundedBody(const httplib::ContentReader& reader) {
    std::string body;
    bool tooLarge = false;
    const bool complete = reader([&](const char* data, std::size_t length) {
        if (length > HttpApi::maxBodyBytes - body.size()) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    if (tooLarge) {
        throw ApiError(413, "payload_too_large", tooLargeMessage);
    }
    if (!complete) {
        throw ApiError(400, "bad_request", "The request body ended early or came too slowly");
    }
    return body;
}

} // namespace

HttpApi::HttpApi(SyncServerStore& store, double rateLimitPerSecond,
                 PasswordHashLimits passwordHashing)
    : m_auth(store, passwordHashing)
    , m_sync(store)
    , m_limiter(rateLimitPerSecond) {}

httplib::Server::Handler HttpApi::handled(Route route) {
    return [this, route](const httplib::Request& request, httplib::Response& response) {
        const auto started = std::chrono::steady_clock::now();
        try {
            if (const auto wait = m_limiter.admit("address:" + request.remote_addr)) {
                throw ApiError(429, "rate_limited", "Too many requests from this address", *wait);
            }
            route(request, response);
        } catch (const ApiError& error) {
            writeError(response, error);
        } catch (const std::exception&) {
            writeError(response,
                       ApiError(500, "internal", "The server could not handle the request"));
        }
        logRequest(request, response.status, started);
    };
}

httplib::Server::HandlerWithContentReader HttpApi::posted(PostRoute route) {
    return [this, route](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader) {
        std::string body;
        try {
            body = boundedBody(reader);
        } catch (const ApiError& error) {
            refuse(response, error);
            logRequest(request, response.status, std::chrono::steady_clock::now());
            return;
        }
        handled([&route, &body](const httplib::Request& bodyless, httplib::Response& answer) {
            route(bodyless, body, answer);
        })(request, response);
    };
}

Caller HttpApi::caller(const httplib::Request& request) {
    // Hashed once: the limiter's key and the store's lookup are both the hash.
    const std::string tokenHash =
        AuthService::bearerTokenHash(request.get_header_value("authorization"));
    if (const auto wait = m_limiter.admit("token:" + tokenHash)) {
        throw ApiError(429, "rate_limited", "Too many requests with this token", *wait);
    }
    return m_auth.authenticate(tokenHash);
}

void HttpApi::install(httplib::Server& server) {
    server.set_payload_max_length(maxBodyBytes);
    // An idle kept-alive connection holds a worker; devices sync in bursts
    // of a few requests, so a short wait serves them.
    server.set_keep_alive_timeout(idleConnectionSeconds);
    server.set_pre_routing_handler(
        [](const httplib::Request& request, httplib::Response& response) {
            const auto refusal = refusalOfHeaders(request);
            if (!refusal) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            refuse(response, *refusal);
            logRequest(request, response.status, std::chrono::steady_clock::now());
            return httplib::Server::HandlerResponse::Handled;
        });
    // Answers that httplib gives itself (no such route, body too large) get an
    // error body too; the routes' own errors already have one.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        // httplib's own refusals come from requests it could not read through,
        // whose rest is no request.
        endConnectionAfterThisRequest();
        const int status = response.status;
        const char* code = status == 404   ? "not_found"
                           : status == 413 ? "payload_too_large"
                                           : "bad_request";
        writeError(response, ApiError(status, code,
                                      status == 413 ? "The request body is larger than 1 MiB"
                                                    : "No such endpoint or malformed request"));
        std::fprintf(stderr, "%s %s %d\n", request.method.c_str(), request.path.c_str(), status);
    });

    server.Get("/healthz", handled([](const httplib::Request&, httplib::Response& response) {
                   writeJson(response, 200, Json{{"status", "ok"}});
               }));
    server.Post("/api/v1/auth/guest",
                posted([this](const httplib::Request& request, const std::string& body,
                              httplib::Response& response) {
                    writeJson(response, 200,
                              m_auth.registerGuest(parseRequestBody(body),
                                                   headerOf(request, "Idempotency-Key")));
                }));
    server.Post("/api/v1/auth/login",
                posted([this](const httplib::Request&, const std::string& body,
                              httplib::Response& response) {
                    writeJson(response, 200, m_auth.login(parseRequestBody(body)));
                }));
    server.Post("/api/v1/auth/link",
                posted([this](const httplib::Request& request, const std::string& body,
                              httplib::Response& response) {
                    const Caller who = caller(request);
                    writeJson(response, 200, m_auth.link(who, parseRequestBody(body)));
                }));
    server.Post("/api/v1/auth/refresh",
                posted([this](const httplib::Request&, const std::string& body,
                              httplib::Response& response) {
                    writeJson(response, 200, m_auth.refresh(parseRequestBody(body)));
                }));
    server.Post("/api/v1/auth/logout",
                posted([this](const httplib::Request&, const std::string& body,
                              httplib::Response& response) {
                    m_auth.logout(parseRequestBody(body));
                    response.status = 204;
                }));
    server.Post("/api/v1/sync/push",
                posted([this](const httplib::Request& request, const std::string& body,
                              httplib::Response& response) {
                    const Caller who = caller(request);
                    writeJsonText(response, 200,
                                  m_sync.push(who, parseRequestBody(body),
                                              request.get_header_value("Idempotency-Key")));
                }));
    server.Get("/api/v1/sync/delta",
               handled([this](const httplib::Request& request, httplib::Response& response) {
                   const Caller who = caller(request);
                   if (!request.has_param("since")) {
                       throw ApiError::validation("\"since\" is required");
                   }
                   writeJsonText(
                       response, 200,
                       m_sync.delta(who, request.get_param_value("since"),
                                    SyncService::clampedLimit(request.get_param_value("limit"))));
               }));
    server.Get("/api/v1/sync/snapshot",
               handled([this](const httplib::Request& request, httplib::Response& response) {
                   const Caller who = caller(request);
                   writeJsonText(response, 200,
                                 m_sync.snapshot(
                                     who, request.get_param_value("page"),
                                     SyncService::clampedLimit(request.get_param_value("limit"))));
               }));

    // Without a route that reads it piece by piece, httplib would read a body
    // into memory whole, however large its chunks make it, before answering
    // 404. These come after every route, so only what no route takes meets
    // them, and they answer without reading.
    const auto noSuchRoute = [](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader&) {
        refuse(response, ApiError(404, "not_found", "No such endpoint"));
        logRequest(request, response.status, std::chrono::steady_clock::now());
    };
    server.Post(".*", noSuchRoute);
    server.Put(".*", noSuchRoute);
    server.Patch(".*", noSuchRoute);
    server.Delete(".*", noSuchRoute);
}

} // namespace norva::server
