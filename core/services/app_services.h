#pragma once

#include "backup/backup_store.h"
#include "data/database.h"
#include "data/local_store.h"
#include "data/outside_commits.h"
#include "data/reminder_switch_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "days/civil_date.h"
#include "days/subscription.h"
#include "engine/binary_messenger.h"
#include "reminders/reminder_schedule_writer.h"
#include "services/app_log.h"
#include "services/background_tasks.h"
#include "shared_data_folder.h"
#include "state/provider_container.h"
#include "sync/auth_store.h"
#include "sync/clock.h"
#include "sync/coordinator.h"
#include "sync/edit_reporting_repository.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"
#include "sync/lazy_token_protector.h"
#include "sync/store.h"
#include "sync/sync_scheduler.h"
#include "sync/sync_timer.h"
#include "sync/token_protector.h"
#include "widgets/bridge.h"
#include "widgets/host.h"
#include "widgets/publisher.h"

#include <QCoroTask>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// What differs between a start of the real app and one in a test.
struct AppStartOptions {
    // The entry-point arguments: "--sync-server URL" names another server,
    // "--sync-pull-interval SECONDS" another pull interval.
    std::vector<std::string> arguments;
    // The app's end of the channels to the host.
    engine::BinaryMessenger& messenger;
    // None: the database in the application-support folder.
    std::optional<std::filesystem::path> databaseFile = std::nullopt;
    // Where the widget files go; none: no desktop files.
    std::optional<std::filesystem::path> sharedFolder = sharedDataFolder();
    MiniWindowLauncher miniWindow = MiniWindowLauncher();
    // Starts the reminder agent; none starts nothing.
    ReminderScheduleWriter::StartAgent reminderAgent =
        ReminderScheduleWriter::agentNextToExecutable();
    // Today's date at start-up, the device's unless a test fixes it; the
    // app's calendar keeps it current from then on.
    std::function<CivilDate()> today = &CivilDate::today;
};

// Every long-lived service of the app, built once, in this order, on one
// database. The members are declared in the order they are built: each may
// use those above it. The services lend themselves (the container hands them
// out, the tasks started here use them) only until shutdown(), which ends
// what was started here first.
class AppServices {
public:
    // Opens the database and the log beside it and builds, binds and wires
    // everything; asks for the launch's widget publication. Throws when the
    // database or the device id cannot be had: the app does not start then.
    explicit AppServices(AppStartOptions options);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
    // Shuts down first, when that was not done.
    ~AppServices();

    // The first sync, not awaited: it reports through the sync status.
    void syncOnColdLaunch();

    // Ends what was started here: no more widget refreshes follow the sync
    // status, no sync starts on its own any more, the requests to the sync server under way fail at
    // once, and the launch sync and the refreshes are awaited, so none of them resumes on services
    // that are gone. Later syncs fail as offline ones do.
    void shutdown();

    NorvaDatabase& database() { return *m_database; }
    const AppLog& log() const { return m_log; }
    SqliteCategoryRepository& categories() { return m_categories; }
    SqliteEventRepository& events() { return m_events; }
    SqliteSettingsRepository& settings() { return m_settings; }
    SqliteWidgetPinStore& pins() { return m_pins; }
    SqliteReminderSwitch& reminderSwitch() { return m_reminderSwitch; }
    ReminderScheduleWriter& reminderSchedule() { return m_reminderSchedule; }
    PlatformWidgetHost& widgetHost() { return m_widgetHost; }
    // Syncs on its own after the screens' edits and while the app is in
    // front, which the caller tells it.
    SyncScheduler& syncScheduler() { return m_syncScheduler; }
    const std::string& syncBaseUrl() const { return m_syncBaseUrl; }
    SqliteSyncStore& syncStore() { return m_syncStore; }
    SqliteAuthStore& authStore() { return m_authStore; }
    const std::string& devicePublicId() const { return m_devicePublicId; }
    SyncCoordinator& coordinator() { return m_coordinator; }
    state::ProviderContainer& container() { return m_container; }
    WidgetPublisher& publisher() { return m_publisher; }
    // No widget refresh and no task started here is under way.
    bool idle() const { return m_publisher.idle() && m_tasks.idle(); }

private:
    void startScheduledSync();
    QCoro::Task<void> scheduledSync();

    std::unique_ptr<NorvaDatabase> m_database;
    AppLog m_log;
    SecureUuidSource m_uuids;
    SqliteCategoryRepository m_categories;
    SqliteEventRepository m_events;
    SqliteSettingsRepository m_settings;
    BackupStore m_backups;
    SqliteWidgetPinStore m_pins;
    SqliteReminderSwitch m_reminderSwitch;
    PlatformWidgetHost m_widgetHost;
    WidgetBridge m_bridge;
    std::string m_syncBaseUrl;
    HttpSyncTransport m_transport;
    SqliteSyncStore m_syncStore;
    SystemClock m_clock;
    SyncEngine m_syncEngine;
    LazyTokenProtector m_tokenProtector;
    SqliteAuthStore m_authStore;
    std::string m_devicePublicId;
    SyncCoordinator m_coordinator;
    // What the container lends the screens: the edits they store tell the
    // scheduler.
    EditReportingRepository<Event> m_eventEdits;
    EditReportingRepository<Category> m_categoryEdits;
    state::ProviderContainer m_container;
    BackgroundTasks m_tasks;
    QtSyncTimer m_syncTimer;
    SyncScheduler m_syncScheduler;
    WidgetPublisher m_publisher;
    ReminderScheduleWriter m_reminderSchedule;
    // What norva-cli or another program stored shows, and is pushed, as the
    // app's own edits are.
    OutsideCommits m_outsideCommits;
    // The widget follows the end of each sync.
    Subscription m_syncStatusRequests;
    // The scheduler follows every run, also those the user starts.
    Subscription m_schedulerFollowsSync;
    bool m_shutDown = false;
};

} // namespace norva
