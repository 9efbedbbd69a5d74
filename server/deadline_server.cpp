#include "deadline_server.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <type_traits>
#include <unistd.h>

namespace norva::server {

namespace {

using Clock = std::chrono::steady_clock;

// Each connection is served on one worker thread from start to end.
thread_local bool connectionEnding = false;

// Whether `socket` became ready for `events` (or failed, which the next
// transfer reports) before `deadline`.
bool waitFor(int socket, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd waiting{socket, events, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready != -1 || errno != EINTR) {
            return ready > 0;
        }
    }
}

void addressOf(int socket, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(socket, raw, &length) : ::getsockname(socket, raw, &length)) != 0) {
        return;
    }
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> service{};
    if (::getnameinfo(raw, length, host.data(), host.size(), service.data(), service.size(),
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host.data();
        port = std::atoi(service.data());
    }
}

// One connection's bytes, plain or through TLS, on a non-blocking socket:
// reads stop where the request being read passes its limits, each write
// gives up after the write time-out.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(int socket, SSL* tls, const RequestLimits& limits,
                   std::chrono::microseconds writeTimeout)
        : m_socket(socket)
        , m_tls(tls)
        , m_limits(limits)
        , m_writeTimeout(writeTimeout) {}

    void startRequest(Clock::time_point started) {
        m_readDeadline = started + m_limits.time;
        m_requestBytes = 0;
        m_inHead = true;
        m_lastFour = 0;
    }
    // Whether the request passed its limits: it was cut off, and what follows
    // on the connection is no request.
    bool cutOff() const { return m_cutOff; }
    bool hasBuffered() const {
        return m_start < m_end || (m_tls != nullptr && SSL_pending(m_tls) > 0);
    }

    // Runs `step` (an SSL or socket call) until it moves data, the peer hangs
    // up or `deadline` passes.
    template <typename Step>
    ssize_t transfer(short direction, Clock::time_point deadline, Step step) {
        for (;;) {
            const ssize_t moved = step();
            if (moved > 0) {
                return moved;
            }
            short awaited = direction;
            if (m_tls != nullptr) {
                switch (SSL_get_error(m_tls, static_cast<int>(moved))) {
                case SSL_ERROR_WANT_READ:
                    awaited = POLLIN;
                    break;
                case SSL_ERROR_WANT_WRITE:
                    awaited = POLLOUT;
                    break;
                case SSL_ERROR_ZERO_RETURN:
                    return 0;
                default:
                    return -1;
                }
            } else if (moved == 0) {
                // The peer's end of the stream; a write that moves nothing
                // would be retried for ever.
                return direction == POLLIN ? 0 : -1;
            } else if (errno == EINTR) {
                continue;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
                return -1;
            }
            if (!waitFor(m_socket, awaited, deadline)) {
                m_cutOff = m_cutOff || direction == POLLIN;
                return -1;
            }
        }
    }

    bool is_readable() const override {
        return hasBuffered() || waitFor(m_socket, POLLIN, m_readDeadline);
    }

    bool is_writable() const override {
        return waitFor(m_socket, POLLOUT, Clock::now() + m_writeTimeout);
    }

    ssize_t read(char* data, size_t size) override {
        if (m_start == m_end) {
            // A client that sends without pause never makes a read wait.
            if (Clock::now() >= m_readDeadline) {
                m_cutOff = true;
                return -1;
            }
            acknowledgeAtOnce();
            const ssize_t received = transfer(POLLIN, m_readDeadline, [this] {
                return m_tls != nullptr
                           ? static_cast<ssize_t>(SSL_read(m_tls, m_buffer.data(),
                                                           static_cast<int>(m_buffer.size())))
                           : ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
            });
            if (received <= 0) {
                return received;
            }
            m_start = 0;
            m_end = static_cast<std::size_t>(received);
        }
        const std::size_t taken = std::min(size, m_end - m_start);
        if (!withinLimits(m_buffer.data() + m_start, taken)) {
            m_cutOff = true;
            return -1;
        }
        std::memcpy(data, m_buffer.data() + m_start, taken);
        m_start += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* data, size_t size) override {
        const int chunk = static_cast<int>(std::min<size_t>(size, INT_MAX));
        return transfer(POLLOUT, Clock::now() + m_writeTimeout, [&] {
            return m_tls != nullptr ? static_cast<ssize_t>(SSL_write(m_tls, data, chunk))
                                    : ::send(m_socket, data, size, MSG_NOSIGNAL);
        });
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_socket, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_socket, false, ip, port);
    }
    socket_t socket() const override { return m_socket; }

private:
    // A client that leaves Nagle's algorithm on holds back the rest of a
    // request until its first part is acknowledged, and a delayed ACK makes
    // that wait about 40 ms on every request of a kept-alive connection. The
    // kernel drops out of quick-ACK mode by itself, hence before each read.
    void acknowledgeAtOnce() const {
#ifdef TCP_QUICKACK
        const int on = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#endif
    }

    // Counts `count` more bytes of the request; the head ends at its first
    // blank line.
    bool withinLimits(const char* bytes, std::size_t count) {
        m_requestBytes += count;
        for (std::size_t i = 0; m_inHead && i < count; ++i) {
            m_lastFour = (m_lastFour << 8) | static_cast<unsigned char>(bytes[i]);
            m_inHead = m_lastFour != 0x0d0a0d0a;
            if (m_inHead && m_requestBytes - count + i + 1 > m_limits.headBytes) {
                return false;
            }
        }
        return m_requestBytes <= m_limits.totalBytes;
    }

    int m_socket;
    SSL* m_tls;
    const RequestLimits& m_limits;
    std::chrono::microseconds m_writeTimeout;
    Clock::time_point m_readDeadline = Clock::now();
    std::array<char, 16 * 1024> m_buffer{};
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    std::size_t m_requestBytes = 0;
    bool m_inHead = true;
    std::uint32_t m_lastFour = 0;
    bool m_cutOff = false;
};

// A connection refused with part of its body unread: while the client still
// sends the rest, closing at once would reset the connection and lose the
// answer on its way. So the sending side is closed first and what arrives is
// read and dropped, for a short time only.
void lingerOn(int socket) {
    ::shutdown(socket, SHUT_WR);
    const Clock::time_point until = Clock::now() + std::chrono::seconds(2);
    std::array<char, 16 * 1024> dropped{};
    while (waitFor(socket, POLLIN, until)) {
        const ssize_t received = ::recv(socket, dropped.data(), dropped.size(), 0);
        if (received == 0 || (received < 0 && errno != EINTR && errno != EAGAIN)) {
            return;
        }
    }
}

// httplib's server with its connection loop replaced by one that keeps the
// deadlines; routing, parsing and answering stay httplib's.
template <typename Base>
class DeadlineServer final : public Base {
public:
    template <typename... Arguments>
    explicit DeadlineServer(RequestLimits limits, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...)
        , m_limits(limits) {}

private:
    static constexpr bool secure = std::is_same_v<Base, httplib::SSLServer>;

    bool process_and_close_socket(socket_t socket) override {
        const Clock::time_point accepted = Clock::now();
        connectionEnding = false;
        ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
        SSL* tls = nullptr;
        bool ok = true;
        if constexpr (secure) {
            tls = SSL_new(this->ssl_context());
            ok = tls != nullptr && SSL_set_fd(tls, socket) == 1;
        }
        DeadlineStream stream(socket, tls, m_limits,
                              std::chrono::seconds(this->write_timeout_sec_) +
                                  std::chrono::microseconds(this->write_timeout_usec_));
        if (ok && tls != nullptr) {
            ok = stream.transfer(POLLIN, accepted + m_limits.time,
                                 [tls] { return static_cast<ssize_t>(SSL_accept(tls)); }) > 0;
        }
        if (ok) {
            serve(stream, accepted);
        }
        if (tls != nullptr) {
            if (ok) {
                SSL_shutdown(tls);
            }
            SSL_free(tls);
        }
        if (connectionEnding) {
            lingerOn(socket);
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return ok;
    }

    void serve(DeadlineStream& stream, Clock::time_point accepted) {
        for (std::size_t served = 0; served < this->keep_alive_max_count_; ++served) {
            if (served > 0) {
                if (!stream.hasBuffered() &&
                    !waitFor(stream.socket(), POLLIN,
                             Clock::now() + std::chrono::seconds(this->keep_alive_timeout_sec_))) {
                    return;
                }
                stream.startRequest(Clock::now());
            } else {
                stream.startRequest(accepted);
            }
            const bool last = served + 1 == this->keep_alive_max_count_ || !this->is_running();
            bool closed = false;
            connectionEnding = false;
            if (!this->process_request(stream, last, closed, [](httplib::Request&) {}) || closed ||
                connectionEnding || stream.cutOff()) {
                return;
            }
        }
    }

    RequestLimits m_limits;
};

} // namespace

void endConnectionAfterThisRequest() {
    connectionEnding = true;
}

std::unique_ptr<httplib::Server>
makeDeadlineServer(const std::optional<std::filesystem::path>& tlsCertificate,
                   const std::optional<std::filesystem::path>& tlsKey, RequestLimits limits) {
    if (!tlsCertificate || !tlsKey) {
        return std::make_unique<DeadlineServer<httplib::Server>>(limits);
    }
    auto secure = std::make_unique<DeadlineServer<httplib::SSLServer>>(
        limits, tlsCertificate->c_str(), tlsKey->c_str());
    if (!secure->is_valid()) {
        throw std::runtime_error("The TLS certificate or key cannot be loaded");
    }
    return secure;
}

} // namespace norva::server
