#pragma once

#include "engine/method_codec.h"

#include <functional>
#include <map>
#include <string>

namespace norva::engine {

using BinaryReply = std::function<void(const Bytes&)>;
using BinaryMessageHandler = std::function<void(const Bytes& message, BinaryReply reply)>;

// Carries messages between the app and its host, by channel name. A message
// to a channel without a handler is answered with an empty reply.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const std::string& channel, const Bytes& message, BinaryReply reply) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

// Two ends of one in-process connection: what one end sends, the other end's
// handlers receive. The app uses one end and a host the other.
class InProcessMessenger {
public:
    class End final : public BinaryMessenger {
    public:
        void send(const std::string& channel, const Bytes& message, BinaryReply reply) override;
        void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override;

    private:
        friend class InProcessMessenger;
        End* m_peer = nullptr;
        std::map<std::string, BinaryMessageHandler> m_handlers;
    };

    InProcessMessenger();
    InProcessMessenger(const InProcessMessenger&) = delete;
    InProcessMessenger& operator=(const InProcessMessenger&) = delete;

    End& appSide() { return m_app; }
    End& hostSide() { return m_host; }

private:
    End m_app;
    End m_host;
};

} // namespace norva::engine
