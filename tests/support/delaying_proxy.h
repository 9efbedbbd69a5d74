#pragma once

#include "support/scripted_http_server.h"

#include <functional>
#include <string>
#include <vector>

namespace norva::testing {

// A proxy on 127.0.0.1 in front of a real server, as a slow network is: each
// request reaches the server at once, but the answers to the requests that
// `holdWhen` picks stay with the proxy until release(), while others pass.
class DelayingProxy {
public:
    // `serverPort`: the real server on 127.0.0.1.
    explicit DelayingProxy(int serverPort);

    void holdWhen(std::function<bool(const RecordedRequest&)> held) {
        m_front.holdWhen(std::move(held));
    }
    // Sends the held answers and holds no more.
    void release() { m_front.release(); }
    std::size_t heldCount() const { return m_front.heldCount(); }
    std::string baseUrl() const { return m_front.baseUrl(); }
    std::vector<RecordedRequest> requests() const { return m_front.requests(); }

private:
    int m_serverPort;
    ScriptedHttpServer m_front;
};

} // namespace norva::testing
