#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace norva::testing {

// A request exactly as it arrived: headers in their order, body bytes.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name, compared without case.
    std::optional<std::string> header(const std::string& name) const;
    // The names of the headers in arrival order, lower case.
    std::vector<std::string> headerNames() const;
};

// The path of a request, without its query.
std::string pathOf(const RecordedRequest& request);

struct ScriptedResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Type", "application/json"}};
    std::string body;
    // The body sent again and again, without a length, until the client
    // hangs up: an answer without end.
    bool endless = false;
};

// A small HTTP/1.1 server on 127.0.0.1 and its own thread that answers every
// request with the scripted response and records what it was sent. One
// request per connection. Requests can be held unanswered (a slow server)
// while later ones are answered.
class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;
    ~ScriptedHttpServer();

    // Every request gets this response...
    void respond(ScriptedResponse response);
    // ...or, when set, what this function answers for it.
    void respondWith(std::function<ScriptedResponse(const RecordedRequest&)> answer);
    // Requests for which `held` is true get their answer only on release().
    void holdWhen(std::function<bool(const RecordedRequest&)> held);
    void release();
    std::size_t heldCount() const;
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::vector<RecordedRequest> requests() const;

private:
    struct HeldAnswer {
        int connection;
        std::string answer;
    };

    void serve();
    // Whether the connection was answered (and may be closed).
    bool handle(int connection);
    void answerHeld();

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    ScriptedResponse m_response;
    std::function<ScriptedResponse(const RecordedRequest&)> m_answer;
    std::function<bool(const RecordedRequest&)> m_held;
    std::vector<HeldAnswer> m_heldAnswers;
    bool m_releasing = false;
    std::vector<RecordedRequest> m_requests;
    std::thread m_thread;
};

} // namespace norva::testing
