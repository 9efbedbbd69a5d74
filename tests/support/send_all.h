#pragma once

#include <string>
#include <sys/socket.h>

namespace norva::testing {

// Sends every byte on a connected socket; false once the peer has gone.
inline bool sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace norva::testing
