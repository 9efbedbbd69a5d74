#pragma once

#include "navigation/router.h"
#include "widgets/app_lifecycle.h"
#include "widgets/host.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <string>

namespace norva {

// Only on a return to the foreground: starts `pull`, then `refresh`, without
// waiting for either.
void handleWidgetLifecycle(AppLifecycleState state, const std::function<void()>& pull,
                           const std::function<void()>& refresh);

// Turns the routes the widgets and the host ask for into navigation, and
// republishes the widget whenever the app comes back to the foreground.
class WidgetDeepLink {
public:
    using RefreshWidgets = std::function<QCoro::Task<void>()>;
    // Runs a callback once, after the next frame has been drawn.
    using AfterFirstFrame = std::function<void(std::function<void()>)>;

    WidgetDeepLink(PlatformWidgetHost& host, Router& router, RefreshWidgets refreshWidgets);
    ~WidgetDeepLink();

    // Takes over the host's route handler and route requests, and takes a
    // pending route once the first frame is there.
    void attach(const AfterFirstFrame& afterFirstFrame);
    void detach();
    bool attached() const { return *m_attached; }

    void lifecycleChanged(AppLifecycleState state);

    QCoro::Task<void> pull();
    void open(const std::string& text);

private:
    PlatformWidgetHost& m_host;
    Router& m_router;
    RefreshWidgets m_refreshWidgets;
    // Shared with the callbacks handed out, so that a late one sees a
    // detached view instead of a dead one.
    std::shared_ptr<bool> m_attached = std::make_shared<bool>(false);
};

} // namespace norva
