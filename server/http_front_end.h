#pragma once

#include "http_api.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace norva::server {

// What a connection may take before it is cut off, and how many may be open.
struct FrontEndLimits {
    // The whole request, its line, headers and body: from when the
    // connection is accepted (the TLS handshake included), or from the first
    // byte of a later request on a kept-alive one.
    std::chrono::milliseconds requestTime = std::chrono::seconds(10);
    // A kept-alive connection's wait for its next request: devices sync in
    // bursts of a few requests.
    std::chrono::milliseconds idleTime = std::chrono::seconds(HttpApi::idleConnectionSeconds);
    // Each write of an answer, for clients that stop reading.
    std::chrono::milliseconds writeTime = std::chrono::seconds(5);
    // The request line and headers.
    std::size_t headBytes = 64 * 1024;
    // Everything, with the body and its framing: room for the routes' own
    // body cap (1 MiB) sent in small chunks.
    std::size_t totalBytes = 4 * 1024 * 1024;
    int requestsPerConnection = 5;
    // Open connections in all and from one client address; zero leaves
    // either without a cap.
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 256;
};

// A PEM certificate (chain) and its key, for HTTPS.
struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

// The server's connections, on one thread that only moves bytes: a
// connection that is idle or sends slowly holds a socket, a timer and a few
// hundred bytes of state. Each request read whole is answered by `api` on one
// of `workers` threads, so a slow query never holds up the others' reading.
class HttpFrontEnd {
public:
    // Listens on host:port (port 0 picks a free one) and takes SIGINT and
    // SIGTERM from now on. Throws std::runtime_error when it cannot listen
    // or the certificate or key cannot be loaded.
    HttpFrontEnd(HttpApi& api, const std::string& host, int port, int workers,
                 const std::optional<TlsFiles>& tls, FrontEndLimits limits = {});
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    int port() const;

    // Serves until SIGINT or SIGTERM; then accepts no more connections, ends
    // the idle ones, lets requests in flight be answered whole and returns.
    void run();

private:
    class Serving;
    std::unique_ptr<Serving> m_serving;
};

} // namespace norva::server
