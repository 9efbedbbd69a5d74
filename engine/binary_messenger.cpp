/*
 * Joins two ends so that a send on one runs the other's handler directly on the caller's stack.
 * Nothing is queued, so a reply may arrive before send returns.
 */
#include "engine/binary_messenger.h"

namespace norva::engine {

InProcessMessenger::InProcessMessenger() {
    // The ends point at each other's members, so the pair must stay at one address.
    m_app.m_peer = &m_host;
    m_host.m_peer = &m_app;
}

void InProcessMessenger::End::send(const std::string& channel, const Bytes& message,
                                   BinaryReply reply) {
    const auto handler = m_peer->m_handlers.find(channel);
    if (handler == m_peer->m_handlers.end()) {
        reply(Bytes{});
        return;
    }
    // A copy: the handler may replace itself while it runs.
    const BinaryMessageHandler run = handler->second;
    run(message, std::move(reply));
}

void InProcessMessenger::End::setMessageHandler(const std::string& channel,
                                                BinaryMessageHandler handler) {
    if (handler) {
        m_handlers[channel] = std::move(handler);
    } else {
        m_handlers.erase(channel);
    }
}

} // namespace norva::engine
