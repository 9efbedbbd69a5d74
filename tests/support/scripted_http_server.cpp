/*
 * Runs a one-thread HTTP server whose answers a test scripts from its own thread. serve() accepts
 * one connection at a time and handle() reads the request, records it, picks the answer and sends
 * it, or stores it with its open connection when it is to be held. release() only raises a flag;
 * the serving thread sends the stored answers on its next round. The script, the records and the
 * held answers are shared under m_mutex, while m_stopping is atomic.
 */
#include "support/scripted_http_server.h"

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

std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (lowerCaseAscii(key) == lowerCaseAscii(name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::headerNames() const {
    std::vector<std::string> names;
    for (const auto& header : headers) {
        names.push_back(lowerCaseAscii(header.first));
    }
    return names;
}

ScriptedHttpServer::ScriptedHttpServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname() then reads back for
    // baseUrl().
    address.sin_port = 0;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        throw std::runtime_error("the scripted server cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, as serve() uses the listener at once and needs it bound and listening.
    m_thread = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // The flag must be set before the join, or serve() would not end. After the join no other
    // thread touches the held answers, so they are closed without the lock, unanswered.
    m_stopping = true;
    m_thread.join();
    for (const HeldAnswer& held : m_heldAnswers) {
        ::close(held.connection);
    }
    ::close(m_listener);
}

void ScriptedHttpServer::respond(ScriptedResponse response) {
    const std::lock_guard lock(m_mutex);
    m_response = std::move(response);
}

void ScriptedHttpServer::respondWith(
    std::function<ScriptedResponse(const RecordedRequest&)> answer) {
    const std::lock_guard lock(m_mutex);
    m_answer = std::move(answer);
}

void ScriptedHttpServer::holdWhen(std::function<bool(const RecordedRequest&)> held) {
    const std::lock_guard lock(m_mutex);
    m_held = std::move(held);
}

void ScriptedHttpServer::release() {
    const std::lock_guard lock(m_mutex);
    // Requests handled from now on are no longer held. Those already held stay in heldCount()
    // until the serving thread gets to them.
    m_held = nullptr;
    m_releasing = true;
}

std::size_t ScriptedHttpServer::heldCount() const {
    const std::lock_guard lock(m_mutex);
    return m_heldAnswers.size();
}

void ScriptedHttpServer::answerHeld() {
    std::vector<HeldAnswer> held;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_releasing) {
            return;
        }
        m_releasing = false;
        // Taking the list out under the lock lets the sending below run without it, so a slow
        // client does not block a test that calls requests() or heldCount().
        held.swap(m_heldAnswers);
    }
    for (const HeldAnswer& answer : held) {
        sendAll(answer.connection, answer.answer);
        ::close(answer.connection);
    }
}

std::vector<RecordedRequest> ScriptedHttpServer::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

void ScriptedHttpServer::serve() {
    while (!m_stopping) {
        answerHeld();
        pollfd waiting{m_listener, POLLIN, 0};
        // The 10 ms limit lets an idle server notice a release or a stop without a new connection
        // arriving.
        if (::poll(&waiting, 1, 10) <= 0) {
            continue;
        }
        const int connection = ::accept(m_listener, nullptr, nullptr);
        // False means the connection now belongs to m_heldAnswers and must stay open for the later
        // answer.
        if (connection >= 0 && handle(connection)) {
            ::close(connection);
        }
    }
}

bool ScriptedHttpServer::handle(int connection) {
    std::string received;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        // A client that hangs up before the blank line leaves no record and gets no answer.
        if (n <= 0) {
            return true;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    RecordedRequest request;
    std::size_t lineStart = 0;
    std::size_t lineEnd = received.find("\r\n");
    const std::string requestLine = received.substr(0, lineEnd);
    request.method = requestLine.substr(0, requestLine.find(' '));
    const std::size_t targetStart = request.method.size() + 1;
    // The target lies between the first and last space: in "GET /a?b=1 HTTP/1.1" it starts at 4
    // and the last space is at 10, which gives the 6 characters "/a?b=1".
    request.target = requestLine.substr(targetStart, requestLine.rfind(' ') - targetStart);
    std::size_t contentLength = 0;
    for (lineStart = lineEnd + 2; lineStart < headerEnd; lineStart = lineEnd + 2) {
        lineEnd = received.find("\r\n", lineStart);
        const std::string line = received.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(line.substr(0, colon), value);
        if (lowerCaseAscii(line.substr(0, colon)) == "content-length") {
            contentLength = std::stoul(value);
        }
    }
    // The reads above may already have taken some or all of the body; the loop below fetches only
    // what Content-Length says is still to come.
    request.body = received.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        request.body.append(buffer, static_cast<std::size_t>(n));
    }

    ScriptedResponse response;
    bool held = false;
    {
        // Both callbacks run on the serving thread with the mutex held, so they must not call this
        // server's locking methods, such as requests(). The request is recorded before its answer
        // goes out, so a client that has its answer can count on finding it in requests().
        const std::lock_guard lock(m_mutex);
        m_requests.push_back(request);
        response = m_answer ? m_answer(request) : m_response;
        held = m_held && m_held(request);
    }
    std::string answer =
        "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        answer += name + ": " + value + "\r\n";
    }
    // A 204 has no body and an endless answer no known length, so neither gets a Content-Length.
    if (response.status != 204 && !response.endless) {
        answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    answer += "Connection: close\r\n\r\n" + response.body;
    if (response.endless) {
        while (!m_stopping && sendAll(connection, answer)) {
            // The head goes out once; later rounds repeat the body alone. Until the client hangs
            // up or the server stops, no other connection is served. This comes before the check
            // for holding, so an endless answer is not held.
            answer = response.body;
        }
        return true;
    }
    if (held) {
        const std::lock_guard lock(m_mutex);
        m_heldAnswers.push_back({connection, std::move(answer)});
        return false;
    }
    sendAll(connection, answer);
    return true;
}

std::string pathOf(const RecordedRequest& request) {
    // Without a "?" find() gives npos and the whole target is returned.
    return request.target.substr(0, request.target.find('?'));
}

} // namespace norva::testing
