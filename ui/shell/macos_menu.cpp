/*
 * Carries the native menu's calls to the router: the handler set in listen captures this object,
 * and stays set until unbind puts an empty handler in its place.
 */
#include "shell/macos_menu.h"

namespace norva {

engine::MethodResult handleMacosMenuMethod(const std::string& method, Router& router) {
    if (method == channels::macos_menu::openSettings) {
        router.go("/settings");
    }
    return engine::MethodResult::success();
}

void MacosMenuChannel::listen() {
    m_channel.setMethodCallHandler(
        [this](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            co_return handleMacosMenuMethod(call.method, m_router);
        });
}

void MacosMenuChannel::unbind() {
    m_channel.setMethodCallHandler({});
}

} // namespace norva
