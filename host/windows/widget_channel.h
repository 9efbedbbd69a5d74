#pragma once

#include "engine/binary_messenger.h"

#include <functional>

namespace norva::host {

// The host's side of the widgets channel on Windows.
// Routes travel through the pending-route file, so route questions are
// answered with nothing; "updateWindowTheme" re-reads the snapshot for the
// window; everything else, "publish" included, is not implemented here. The
// host never answers with an error.
class WidgetChannel {
public:
    using ThemeUpdate = std::function<void()>;

    WidgetChannel(engine::BinaryMessenger& messenger, ThemeUpdate updateWindowTheme);
    ~WidgetChannel();
    WidgetChannel(const WidgetChannel&) = delete;
    WidgetChannel& operator=(const WidgetChannel&) = delete;

    // Tells the app to take the pending route; no answer is awaited.
    void requestOpenRoute();

private:
    engine::BinaryMessenger& m_messenger;
};

} // namespace norva::host
