#pragma once

#include <chrono>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <optional>

namespace norva::server {

// How long a whole request, its line, headers and body, may take to arrive:
// from when a worker takes a new connection up, or from the first byte of a
// later request on a kept-alive one. httplib bounds each single read only,
// so a client that sends a header line every few seconds would keep a worker
// for ever, and a few such clients would stall the server.
inline constexpr std::chrono::milliseconds defaultRequestDeadline = std::chrono::seconds(10);

// Called while a request is handled: its connection ends once the answer is
// written. For answers given with part of the body unread, whose rest could
// not be told from a next request.
void endConnectionAfterThisRequest();

// The HTTP server, or the HTTPS one with a PEM certificate (chain) and key,
// whose connections keep `requestDeadline`, httplib's write time-out for each
// write and its keep-alive limits (idle time, requests per connection).
// Throws std::runtime_error when the certificate or key cannot be loaded.
std::unique_ptr<httplib::Server>
makeDeadlineServer(const std::optional<std::filesystem::path>& tlsCertificate,
                   const std::optional<std::filesystem::path>& tlsKey,
                   std::chrono::milliseconds requestDeadline = defaultRequestDeadline);

} // namespace norva::server
