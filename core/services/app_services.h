#pragma once

#include "data/database.h"
#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "days/civil_date.h"
#include "days/subscription.h"
#include "engine/binary_messenger.h"
#include "shared_data_folder.h"
#include "state/provider_container.h"
#include "sync/auth_store.h"
#include "sync/clock.h"
#include "sync/coordinator.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"
#include "sync/store.h"
#include "sync/token_protector.h"
#include "widgets/bridge.h"
#include "widgets/host.h"
#include "widgets/widget_refresh_chain.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// What differs between a start of the real app and one in a test.
struct AppStartOptions {
    // The entry-point arguments: "--sync-server URL" names another server.
    std::vector<std::string> arguments;
    // The app's end of the channels to the host.
    engine::BinaryMessenger& messenger;
    // None: the database in the application-support folder.
    std::optional<std::filesystem::path> databaseFile = std::nullopt;
    // Where the widget files go; none: no desktop files.
    std::optional<std::filesystem::path> sharedFolder = sharedDataFolder();
    WindowsMiniWindow miniWindow = WindowsMiniWindow();
    // Today's date at start-up, the device's unless a test fixes it; the
    // app's calendar keeps it current from then on.
    std::function<CivilDate()> today = &CivilDate::today;
};

// Every long-lived service of the app, built once, in this order, on one
// database, and kept until the process ends. The members are declared in
// the order they are built: each may use those above it.
class AppServices {
public:
    // Opens the database and builds, binds and wires everything; queues the
    // first widget refresh (offline). Throws when the database or the device
    // id cannot be had: the app does not start then.
    explicit AppServices(AppStartOptions options);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
    ~AppServices();

    // The first sync, not awaited: it reports through the sync status.
    void syncOnColdLaunch();

    void enqueueWidgetRefresh(bool offline) { refreshChain.enqueue(offline); }

    std::unique_ptr<NorvaDatabase> database;
    SecureUuidSource uuids;
    SqliteCategoryRepository categories;
    SqliteEventRepository events;
    SqliteSettingsRepository settings;
    SqliteWidgetPinStore pins;
    PlatformWidgetHost widgetHost;
    WidgetBridge bridge;
    std::string syncBaseUrl;
    HttpSyncTransport transport;
    SqliteSyncStore syncStore;
    SystemClock clock;
    SyncEngine syncEngine;
    std::unique_ptr<TokenProtector> tokenProtector;
    SqliteAuthStore authStore;
    std::string devicePublicId;
    SyncCoordinator coordinator;
    state::ProviderContainer container;
    WidgetRefreshChain refreshChain;

private:
    Subscription m_syncStatusRefreshes;
};

} // namespace norva
