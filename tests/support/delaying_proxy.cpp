/*
 * Relays what the scripted front server receives to the real server on loopback and turns the raw
 * reply into a ScriptedResponse. The constructor installs one callback; for each request it
 * rebuilds the HTTP text, sends it over a fresh connection, reads until the server closes, and
 * parses the status, headers and body. The front server asks for the answer before it holds it, so
 * the real server has already handled a request whose answer is held.
 */
#include "support/delaying_proxy.h"

#include "days/text.h"
#include "support/send_all.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace norva::testing {

namespace {

// The body of a chunked answer, joined.
std::string unchunked(const std::string& body) {
    std::string joined;
    std::size_t at = 0;
    for (;;) {
        const std::size_t lineEnd = body.find("\r\n", at);
        if (lineEnd == std::string::npos) {
            throw std::runtime_error("a chunked answer ended early");
        }
        // The size is hexadecimal: "1a" means 26 bytes. Parsing stops at the first other
        // character, so an extension after ";" is ignored.
        const std::size_t size = std::stoul(body.substr(at, lineEnd - at), nullptr, 16);
        if (size == 0) {
            return joined;
        }
        joined += body.substr(lineEnd + 2, size);
        // Steps over the size line's break, the data and the break after it: for "5\r\nhello\r\n"
        // from 0, lineEnd is 1 and the next size line starts at 1 + 2 + 5 + 2 = 10.
        at = lineEnd + 2 + size + 2;
    }
}

// Sends `text` to 127.0.0.1:`port` and gives back all that comes until the
// server hangs up.
std::string exchanged(int port, const std::string& text) {
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    std::string answer;
    if (connection >= 0 &&
        ::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        sendAll(connection, text)) {
        char buffer[16 * 1024];
        pollfd waiting{connection, POLLIN, 0};
        // The 15 seconds apply to each wait, not to the whole answer; a timeout returns what has
        // come so far.
        while (::poll(&waiting, 1, 15000) > 0) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (connection >= 0) {
        ::close(connection);
    }
    return answer;
}

// Sends `request` to the server as it came and gives back the server's
// answer whole (the server closes the connection after it).
ScriptedResponse forwarded(int serverPort, const RecordedRequest& request) {
    std::string text = request.method + " " + request.target + " HTTP/1.1\r\n";
    for (const auto& [name, value] : request.headers) {
        // The client's own Connection header is dropped because "close" is sent instead:
        // exchanged() takes the hang-up as the end of the answer.
        if (lowerCaseAscii(name) != "connection") {
            text += name + ": " + value + "\r\n";
        }
    }
    text += "Connection: close\r\n\r\n" + request.body;
    const std::string answer = exchanged(serverPort, text);
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        throw std::runtime_error("the server gave no answer to " + request.target);
    }
    ScriptedResponse response{
        .status = std::stoi(answer.substr(answer.find(' ') + 1, 3)), .headers = {}, .body = {}};
    bool chunked = false;
    std::size_t lineEnd = answer.find("\r\n");
    for (std::size_t lineStart = lineEnd + 2; lineStart < headEnd; lineStart = lineEnd + 2) {
        lineEnd = answer.find("\r\n", lineStart);
        const std::string line = answer.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        const std::string name = lowerCaseAscii(line.substr(0, colon));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // The front server writes its own length and Connection header, and a chunked body is
        // joined below, so the headers that framed the original answer must not be passed on.
        if (name == "transfer-encoding") {
            chunked = lowerCaseAscii(value) == "chunked";
        } else if (name != "content-length" && name != "connection") {
            response.headers.emplace_back(line.substr(0, colon), value);
        }
    }
    response.body = answer.substr(headEnd + 4);
    if (chunked) {
        response.body = unchunked(response.body);
    }
    return response;
}

} // namespace

DelayingProxy::DelayingProxy(int serverPort)
    : m_serverPort(serverPort) {
    // The callback runs on the front server's thread. m_front is declared after m_serverPort, so
    // it is destroyed first and its thread has ended before the port goes away.
    m_front.respondWith(
        [this](const RecordedRequest& request) { return forwarded(m_serverPort, request); });
}

} // namespace norva::testing
