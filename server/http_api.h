#pragma once

#include "auth_service.h"
#include "rate_limiter.h"
#include "sync_service.h"

#include <httplib.h>

namespace norva::server {

// The HTTP face of the server: routes, limits, error bodies and one log line
// per request (method, path, status, duration: never a token, a password or a
// body).
class HttpApi {
public:
    static constexpr std::size_t maxBodyBytes = 1024 * 1024;
    static constexpr int idleConnectionSeconds = 5;

    HttpApi(SyncServerStore& store, double rateLimitPerSecond,
            PasswordHashLimits passwordHashing = {});

    void install(httplib::Server& server);

private:
    using Route = std::function<void(const httplib::Request&, httplib::Response&)>;
    using PostRoute =
        std::function<void(const httplib::Request&, const std::string& body, httplib::Response&)>;

    httplib::Server::Handler handled(Route route);
    // A POST route, given its body once it has been read whole and within
    // maxBodyBytes, however it was framed.
    httplib::Server::HandlerWithContentReader posted(PostRoute route);
    Caller caller(const httplib::Request& request);

    AuthService m_auth;
    SyncService m_sync;
    RateLimiter m_limiter;
};

} // namespace norva::server
