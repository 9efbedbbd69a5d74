#pragma once

#include "support/send_all.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace norva::testing {

// A TCP connection to 127.0.0.1 that sends bytes exactly as given, for
// requests no HTTP client would send: wrong framing, a trickle, nothing.
// `from` is the loopback address it comes from (127.0.0.0/8), so that a test
// can be many clients.
class RawConnection {
public:
    explicit RawConnection(int port, std::uint32_t from = INADDR_LOOPBACK) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(from);
        if (m_socket >= 0 && from != INADDR_LOOPBACK &&
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(m_socket);
            throw std::runtime_error("cannot connect from a loopback address of its own");
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (m_socket < 0 ||
            ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
        }
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    ~RawConnection() { ::close(m_socket); }

    // Whether every byte went out; false once the server has hung up.
    bool send(const std::string& bytes) { return sendAll(m_socket, bytes); }

    // One answer: its head and as much body as its Content-Length says, or
    // what came before the server hung up, waiting at most `bound`.
    std::string answer(std::chrono::milliseconds bound = std::chrono::seconds(15)) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (!complete() && receive(until)) {
        }
        return m_received;
    }

    // Whether the server has closed its end, without waiting; what it sent
    // before is read and kept.
    bool closedByServer() {
        while (!m_closed && receive(std::chrono::steady_clock::now())) {
        }
        return m_closed;
    }

private:
    bool complete() const {
        const std::size_t headEnd = m_received.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            return false;
        }
        const std::string name = "Content-Length: ";
        const std::size_t length = m_received.find(name);
        const std::size_t body = length == std::string::npos || length > headEnd
                                     ? 0
                                     : std::stoul(m_received.substr(length + name.size()));
        return m_received.size() >= headEnd + 4 + body;
    }

    // Whether bytes came before `until`; notes the server's hang-up.
    bool receive(std::chrono::steady_clock::time_point until) {
        if (m_closed) {
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(std::max<long long>(left.count(), 0))) <= 0) {
            return false;
        }
        char buffer[16 * 1024];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_received.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_socket = -1;
    std::string m_received;
    bool m_closed = false;
};

} // namespace norva::testing
