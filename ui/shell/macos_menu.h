#pragma once

#include "engine/macos_menu_channel.h"
#include "engine/method_channel.h"
#include "navigation/router.h"

#include <string>

namespace norva {

// What an application menu asks for: channels::macos_menu::openSettings
// shows the settings alone; everything else is accepted and changes nothing.
engine::MethodResult handleMacosMenuMethod(const std::string& method, Router& router);

// The channel a host's native application menu calls the app on.
class MacosMenuChannel {
public:
    MacosMenuChannel(engine::BinaryMessenger& messenger, Router& router)
        : m_channel(messenger, channels::macos_menu::name)
        , m_router(router) {}
    ~MacosMenuChannel() { unbind(); }

    void listen();
    void unbind();

private:
    engine::MethodChannel m_channel;
    Router& m_router;
};

} // namespace norva
