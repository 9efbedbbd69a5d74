/*
 * Answers the app's calls on the widgets channel through one handler, set in the constructor and
 * cleared in the destructor, and sends openRoute the other way.
 */
#include "widget_channel.h"

#include "engine/widgets_channel.h"

namespace norva::host {

using engine::MethodCall;
using engine::MethodResult;

WidgetChannel::WidgetChannel(engine::BinaryMessenger& messenger, ThemeUpdate updateWindowTheme)
    : m_channel(messenger, channels::widgets::name) {
    // The coroutine reads the callback from the lambda object, not from its own frame: a co_await
    // added before that use would need the handler to outlive the wait.
    m_channel.setMethodCallHandler([updateWindowTheme = std::move(updateWindowTheme)](
                                       MethodCall call) -> QCoro::Task<MethodResult> {
        if (call.method == channels::widgets::getPendingRoute ||
            call.method == channels::widgets::takePendingRoute) {
            co_return MethodResult::success();
        }
        if (call.method == channels::widgets::updateWindowTheme) {
            updateWindowTheme();
            co_return MethodResult::success();
        }
        co_return MethodResult::notImplemented();
    });
}

WidgetChannel::~WidgetChannel() {
    m_channel.setMethodCallHandler({});
}

void WidgetChannel::requestOpenRoute() {
    static_cast<void>(m_channel.invoke(channels::widgets::openRoute));
}

} // namespace norva::host
