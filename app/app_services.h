#pragma once

#include "data/database.h"
#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "domain/subscription.h"
#include "engine/binary_messenger.h"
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
#include "widgets/publisher.h"
#include "widgets/shared_data_folder.h"

#include <filesystem>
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
};

// Every long-lived service of the app, built once, in this order, on one
// database, and kept until the process ends. The members are declared in
// the order they are built: each may use those above it.
class AppServices {
public:
    // Opens the database and builds, binds and wires everything; asks for
    // the launch's widget publication. Throws when the database or the device
    // id cannot be had: the app does not start then.
    explicit AppServices(AppStartOptions options);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
    ~AppServices();

    // The first sync, not awaited: it reports through the sync status.
    void syncOnColdLaunch();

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
    WidgetPublisher publisher;

private:
    // The widget follows the end of each sync.
    Subscription m_syncStatusRequests;
};

} // namespace norva
