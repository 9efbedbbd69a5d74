#pragma once

#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <optional>

namespace norva::server {

// What one request may take before it is cut off and its connection ends.
// httplib bounds each single read and each header line after reading it
// whole, so a client that sends a header line every few seconds kept a worker
// for ever, a few such clients stalled the server, and endless headers or
// chunk lines filled its memory.
struct RequestLimits {
    // The whole request, its line, headers and body: from when a worker
    // takes a new connection up, or from the first byte of a later request
    // on a kept-alive one.
    std::chrono::milliseconds time = std::chrono::seconds(10);
    // The request line and headers.
    std::size_t headBytes = 64 * 1024;
    // Everything, with the body and its framing: room for the routes' own
    // body cap (1 MiB) sent in small chunks.
    std::size_t totalBytes = 4 * 1024 * 1024;
};

// Called while a request is handled: its connection ends once the answer is
// written. For answers given with part of the body unread, whose rest could
// not be told from a next request.
void endConnectionAfterThisRequest();

// The HTTP server, or the HTTPS one with a PEM certificate (chain) and key,
// whose connections keep `limits`, httplib's write time-out for each write
// and its keep-alive limits (idle time, requests per connection). Throws
// std::runtime_error when the certificate or key cannot be loaded.
std::unique_ptr<httplib::Server>
makeDeadlineServer(const std::optional<std::filesystem::path>& tlsCertificate,
                   const std::optional<std::filesystem::path>& tlsKey, RequestLimits limits = {});

} // namespace norva::server
