#pragma once

#include "auth_service.h"
#include "http_message.h"
#include "rate_limiter.h"
#include "sync_service.h"

#include <functional>
#include <optional>
#include <vector>

namespace norva::server {

// The HTTP face of the server: routes, limits, error bodies and one log line
// per request (method, path, status, duration: never a token, a password or a
// body). What reads requests off connections asks it at two points: once the
// head has arrived (refuse it, or read the body), and once the body has.
class HttpApi {
public:
    static constexpr std::size_t maxBodyBytes = 1024 * 1024;
    static constexpr int idleConnectionSeconds = 5;
    // Longer targets are refused before any route sees them.
    static constexpr std::size_t maxTargetBytes = 8192;

    HttpApi(SyncServerStore& store, double rateLimitPerSecond,
            PasswordHashLimits passwordHashing = {});

    // The answer to a request refused on its head alone, before any of its
    // body is read. Bodies are taken only as they are sent, never inflated:
    // a few hundred kilobytes of gzip can stand for gigabytes.
    std::optional<HttpResponse> refusalOfHead(const HttpRequest& head) const;
    // The answer to a request whose body went over maxBodyBytes, or ended
    // early or came too slowly.
    static HttpResponse refusalOfBody(const HttpRequest& head, bool tooLarge);
    // The answer to bytes that are no request, or a head too large: `partial`
    // holds what could be read of it.
    static HttpResponse unreadable(const HttpRequest& partial);

    // The answer to a request read whole. It may wait on the database: it
    // runs on a worker, never where connections are read.
    HttpResponse answer(const HttpRequest& request);

private:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    struct Route {
        std::string method;
        std::string path;
        Handler handler;
    };

    const Route* routeOf(const std::string& method, const std::string& path) const;
    void handle(const Handler& handler, const HttpRequest& request, HttpResponse& response);
    Caller caller(const HttpRequest& request);

    AuthService m_auth;
    SyncService m_sync;
    RateLimiter m_limiter;
    std::vector<Route> m_routes;
};

} // namespace norva::server
