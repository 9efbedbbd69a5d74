/*
 * Routes come in by two ways: the host hands one to the route handler, or pull() takes the pending
 * one after a route request, the first frame or a return to the foreground. Both end in open(),
 * which navigates only while attached and only to a text that parseNorvaDeepLink accepts. Until
 * attach() has run, lifecycleChanged() does nothing.
 */
#include "widgets/widget_deep_link.h"

#include "services/background_tasks.h"
#include "widgets/links.h"

namespace norva {

namespace {

constexpr const char* takingTheRoute = "Taking the route the widget left";

} // namespace

void handleWidgetLifecycle(AppLifecycleState state, const std::function<void()>& pull,
                           const std::function<void()>& refresh) {
    if (state != AppLifecycleState::resumed) {
        return;
    }
    pull();
    refresh();
}

WidgetDeepLink::WidgetDeepLink(PlatformWidgetHost& host, Router& router,
                               RefreshWidgets refreshWidgets)
    : m_host(host)
    , m_router(router)
    , m_refreshWidgets(std::move(refreshWidgets)) {}

WidgetDeepLink::~WidgetDeepLink() {
    detach();
}

void WidgetDeepLink::attach(const AfterFirstFrame& afterFirstFrame) {
    *m_attached = true;
    m_host.setRouteHandler([this](std::string route) -> QCoro::Task<void> {
        open(route);
        co_return;
    });
    // Not awaited: the route or the refresh lands when it is ready.
    m_host.setRouteRequestListener([this] { startInBackground(pull(), takingTheRoute); });
    // The frame callback can outlive this object. The weak pointer then locks to null, and `this`
    // is not touched.
    const std::weak_ptr<bool> attached = m_attached;
    afterFirstFrame([this, attached] {
        const auto still = attached.lock();
        if (still && *still) {
            startInBackground(pull(), takingTheRoute);
        }
    });
}

void WidgetDeepLink::detach() {
    if (!*m_attached) {
        return;
    }
    *m_attached = false;
    // Both callbacks capture `this`, so they are taken back before the destructor ends.
    m_host.setRouteHandler({});
    m_host.setRouteRequestListener({});
}

void WidgetDeepLink::lifecycleChanged(AppLifecycleState state) {
    if (!*m_attached) {
        return;
    }
    handleWidgetLifecycle(
        state, [this] { startInBackground(pull(), takingTheRoute); },
        [this] { startInBackground(m_refreshWidgets(), "Refreshing the widgets"); });
}

QCoro::Task<void> WidgetDeepLink::pull() {
    // The coroutine holds its own share of the flag, because the object may be destroyed while the
    // host answers; the destructor has then set it to false.
    const std::shared_ptr<bool> attached = m_attached;
    const std::optional<std::string> route = co_await m_host.takePendingRoute();
    if (route && *attached) {
        open(*route);
    }
}

void WidgetDeepLink::open(const std::string& text) {
    const std::optional<std::string> route = parseNorvaDeepLink(text);
    if (route && *m_attached) {
        m_router.go(*route);
    }
}

} // namespace norva
