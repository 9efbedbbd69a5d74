#pragma once

#include "engine/method_channel.h"
#include "navigation/router.h"

#include <string>

namespace norva {

// What an application menu asks for: "openSettings" shows the settings
// alone; everything else is accepted and changes nothing.
engine::MethodResult handleMacosMenuMethod(const std::string& method, Router& router);

// The channel a host's native application menu calls the app on.
class MacosMenuChannel {
public:
    static constexpr const char* channelName = "dev.norva.norva/macos_menu";

    MacosMenuChannel(engine::BinaryMessenger& messenger, Router& router)
        : m_channel(messenger, channelName)
        , m_router(router) {}
    ~MacosMenuChannel() { unbind(); }

    void listen();
    void unbind();

private:
    engine::MethodChannel m_channel;
    Router& m_router;
};

} // namespace norva
