#pragma once

#include "engine/method_channel.h"

#include <functional>

namespace norva::host {

// The host's side of the widgets channel. On the desktop
// routes travel through the pending-route file, so route questions are
// answered with nothing; "updateWindowTheme" re-reads the snapshot for the
// window; everything else, "publish" included, is not implemented here.
class WidgetChannel {
public:
    using ThemeUpdate = std::function<void()>;

    WidgetChannel(engine::BinaryMessenger& messenger, ThemeUpdate updateWindowTheme);
    ~WidgetChannel();

    // Tells the app to take the pending route; no answer is awaited.
    void requestOpenRoute();

private:
    engine::MethodChannel m_channel;
};

} // namespace norva::host
