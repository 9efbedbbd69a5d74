#include "http_api.h"

#include "api_error.h"
#include "request_body.h"

#include <chrono>
#include <cstdio>

namespace norva::server {

namespace {

// With the charset named, httplib leaves the body uncompressed: it would
// otherwise pick brotli for clients that accept it, which costs the better
// part of a second per 500-change page.
constexpr const char* jsonContentType = "application/json; charset=utf-8";

void writeJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), jsonContentType);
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

} // namespace

HttpApi::HttpApi(SyncServerStore& store, double rateLimitPerSecond)
    : m_auth(store)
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
    // Answers that httplib gives itself (no such route, body too large) get an
    // error body too; the routes' own errors already have one.
    server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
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
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    writeJson(response, 200,
                              m_auth.registerGuest(parseRequestBody(request.body),
                                                   headerOf(request, "Idempotency-Key")));
                }));
    server.Post("/api/v1/auth/login",
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    writeJson(response, 200, m_auth.login(parseRequestBody(request.body)));
                }));
    server.Post("/api/v1/auth/link",
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    const Caller who = caller(request);
                    writeJson(response, 200, m_auth.link(who, parseRequestBody(request.body)));
                }));
    server.Post("/api/v1/auth/refresh",
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    writeJson(response, 200, m_auth.refresh(parseRequestBody(request.body)));
                }));
    server.Post("/api/v1/auth/logout",
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    m_auth.logout(parseRequestBody(request.body));
                    response.status = 204;
                }));
    server.Post("/api/v1/sync/push",
                handled([this](const httplib::Request& request, httplib::Response& response) {
                    const Caller who = caller(request);
                    writeJson(response, 200,
                              m_sync.push(who, parseRequestBody(request.body),
                                          request.get_header_value("Idempotency-Key")));
                }));
    server.Get("/api/v1/sync/delta",
               handled([this](const httplib::Request& request, httplib::Response& response) {
                   const Caller who = caller(request);
                   if (!request.has_param("since")) {
                       throw ApiError::validation("\"since\" is required");
                   }
                   writeJson(
                       response, 200,
                       m_sync.delta(who, request.get_param_value("since"),
                                    SyncService::clampedLimit(request.get_param_value("limit"))));
               }));
    server.Get(
        "/api/v1/sync/snapshot",
        handled([this](const httplib::Request& request, httplib::Response& response) {
            const Caller who = caller(request);
            writeJson(response, 200,
                      m_sync.snapshot(who, request.get_param_value("page"),
                                      SyncService::clampedLimit(request.get_param_value("limit"))));
        }));
}

} // namespace norva::server
