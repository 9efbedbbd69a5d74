#pragma once

#include "engine/method_channel.h"
#include "widget_snapshot/snapshot.h"

#include <QCoroTask>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// Everything that leaves the app for the widgets, and the routes that come
// back from them.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;
    virtual QCoro::Task<void> publish(WidgetSnapshot snapshot) = 0;
    virtual QCoro::Task<std::optional<std::string>> takePendingRoute() = 0;
};

// Starts the desktop mini window, which reloads the snapshot (a running one
// is told to by the new instance). Both steps can be exchanged.
class MiniWindowLauncher {
public:
    using Find = std::function<std::optional<std::filesystem::path>()>;
    using Start =
        std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)>;

    // The program next to the running executable, started detached.
    MiniWindowLauncher()
        : MiniWindowLauncher(miniWindowNextToExecutable, startDetached) {}
    MiniWindowLauncher(Find find, Start start)
        : m_find(std::move(find))
        , m_start(std::move(start)) {}

    // Nothing when the program is missing; a failed start is swallowed.
    void launchOrRefresh() const;

    // The two steps of the real launcher.
    static std::optional<std::filesystem::path> miniWindowNextToExecutable();
    static bool startDetached(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments);

private:
    Find m_find;
    Start m_start;
};

// The app's side of the widgets channel and of the shared files.
class PlatformWidgetHost final : public WidgetHost {
public:
    using RouteHandler = std::function<QCoro::Task<void>(std::string)>;
    using RouteRequestListener = std::function<void()>;

    // `sharedFolder` none: no desktop files. `pendingRouteFile` none: the
    // shared folder's.
    PlatformWidgetHost(engine::BinaryMessenger& messenger,
                       std::optional<std::filesystem::path> sharedFolder,
                       std::optional<std::filesystem::path> pendingRouteFile = std::nullopt,
                       MiniWindowLauncher miniWindow = MiniWindowLauncher());

    QCoro::Task<void> publish(WidgetSnapshot snapshot) override;
    QCoro::Task<std::optional<std::string>> takePendingRoute() override;

    void setRouteHandler(RouteHandler handler);
    void setRouteRequestListener(RouteRequestListener listener);

    // While held, publications write the file and tell the host but start
    // no mini window: its start would take the processor from the app's
    // first frame. Releasing starts the one that became due meanwhile.
    void holdMiniWindow();
    void releaseMiniWindow();

private:
    void bindRouteChannel();
    std::optional<std::filesystem::path> pendingRoutePath() const;

    engine::MethodChannel m_channel;
    std::optional<std::filesystem::path> m_sharedFolder;
    std::optional<std::filesystem::path> m_pendingRouteFile;
    MiniWindowLauncher m_miniWindow;
    bool m_miniWindowHeld = false;
    bool m_miniWindowDue = false;
    RouteHandler m_routeHandler;
    RouteRequestListener m_routeRequestListener;
};

} // namespace norva
