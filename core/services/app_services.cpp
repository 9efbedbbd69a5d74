/*
 * Builds the app's services on one database and connects them: edits and outside commits reach the
 * sync scheduler, the status of a sync reaches the publisher and the scheduler, and the container
 * lends the services to the screens. Several callbacks use members built further down, so none may
 * run before those exist. Syncs started here run as counted tasks, which shutdown() ends before a
 * member is destroyed.
 */
#include "services/app_services.h"

#include "services/providers.h"
#include "sync/api.h"
#include "sync/sync_status.h"

namespace norva {

namespace {

std::unique_ptr<NorvaDatabase> openDatabase(const std::optional<std::filesystem::path>& file) {
    return file ? std::make_unique<NorvaDatabase>(*file) : NorvaDatabase::openDefault();
}

// The tokens' key lives beside the database, never inside it.
std::filesystem::path tokenKeyFileBeside(const NorvaDatabase& database) {
    return database.file().parent_path() / "token.key";
}

} // namespace

// The initializers run in the order the class declares its members, so a new one has to be
// declared below what it uses. The container takes the addresses of members built after it, such
// as the publisher, which nothing may use until they are built. It lends the screens the reporting
// repositories, while the sync store works on the plain ones, so rows stored by a sync do not
// count as local edits.
AppServices::AppServices(AppStartOptions options)
    : m_database(openDatabase(options.databaseFile))
    , m_log(m_database->file().parent_path() / AppLog::fileName)
    , m_categories(*m_database)
    , m_events(*m_database)
    , m_settings(*m_database, m_uuids)
    , m_backups(*m_database, m_settings, [this] { m_syncScheduler.localEdit(); })
    , m_pins(*m_database)
    , m_reminderSwitch(*m_database)
    , m_widgetHost(options.messenger, options.sharedFolder,
                   options.sharedFolder
                       ? std::optional(*options.sharedFolder / pendingRouteFileName)
                       : std::nullopt,
                   std::move(options.miniWindow))
    , m_bridge(
          m_events, m_pins, &m_categories, [this] { return m_container.read(todayProvider); },
          [this](const std::optional<Event>& day, const CivilDate& today) {
              return widgetSnapshotCopy(day, today, m_settings);
          })
    , m_syncBaseUrl(NorvaApi::staging(options.arguments))
    , m_transport(QUrl(QString::fromStdString(m_syncBaseUrl)))
    , m_syncStore(*m_database, m_categories, m_events)
    , m_syncEngine(m_transport, m_syncStore, m_clock, m_uuids)
    , m_tokenProtector(
          [keyFile = tokenKeyFileBeside(*m_database)] { return platformTokenProtector(keyFile); })
    , m_authStore(*m_database, m_tokenProtector)
    , m_devicePublicId(m_settings.devicePublicId())
    , m_coordinator(m_transport, m_syncEngine, m_authStore, m_syncStore, m_devicePublicId, m_uuids)
    , m_eventEdits(m_events, [this] { m_syncScheduler.localEdit(); })
    , m_categoryEdits(m_categories, [this] { m_syncScheduler.localEdit(); })
    , m_container({
          state::overrideWith(eventRepositoryProvider,
                              static_cast<EventRepository*>(&m_eventEdits)),
          state::overrideWith(categoryRepositoryProvider,
                              static_cast<CategoryRepository*>(&m_categoryEdits)),
          state::overrideWith(settingsRepositoryProvider,
                              static_cast<SettingsRepository*>(&m_settings)),
          state::overrideWith(backupStoreProvider, &m_backups),
          state::overrideWith(syncCoordinatorProvider, &m_coordinator),
          state::overrideWith(syncServerAddressProvider, m_syncBaseUrl),
          state::overrideWith(widgetPinStoreProvider, static_cast<WidgetPinStore*>(&m_pins)),
          state::overrideWith(widgetHostProvider, static_cast<WidgetHost*>(&m_widgetHost)),
          state::overrideWith(widgetBridgeProvider, &m_bridge),
          state::overrideWith(widgetPublisherProvider, &m_publisher),
          state::overrideWith(reminderSwitchProvider, &m_reminderSwitch),
      })
    , m_syncScheduler(SyncSchedule::forArguments(options.arguments), m_syncTimer,
                      [this] { startScheduledSync(); })
    , m_publisher(m_bridge, m_widgetHost, m_settings,
                  [this] {
                      return m_container.read(syncControllerProvider)->view().kind ==
                             SyncViewKind::offline;
                  })
    , m_reminderSchedule(
          m_settings, m_reminderSwitch, options.sharedFolder,
          [this] { return m_container.read(todayProvider); }, std::move(options.reminderAgent))
    , m_outsideCommits(*m_database, [this] {
        // The lists are dropped before the publisher is asked, so a refresh can read the new rows.
        m_container.invalidate(eventsProvider);
        m_container.invalidate(categoriesProvider);
        m_publisher.request(WidgetPublisher::Reason::daysChanged);
        m_syncScheduler.localEdit();
    }) {
    // Set before anything here reads the day list, which is sorted by this date; until now it is
    // day number 0.
    m_container.set(todayProvider, options.today());
    // The day list the screens share, read again only when it changed; one
    // that cannot be read leaves the last schedule in place.
    m_publisher.setAlongside([this] {
        const state::AsyncValue<DayList> days = m_container.read(eventsProvider);
        if (days.value) {
            m_reminderSchedule.write(**days.value);
        }
    });
    // A successful run reads the lists again, which the widget follows; the
    // other ends change only whether it says offline.
    m_syncStatusRequests =
        m_container.read(syncControllerProvider)->onChange([this](const SyncView& view) {
            if (view.kind == SyncViewKind::error || view.kind == SyncViewKind::offline) {
                m_publisher.request(WidgetPublisher::Reason::syncEnded);
            }
        });
    m_schedulerFollowsSync =
        m_container.read(syncControllerProvider)->onChange([this](const SyncView& view) {
            // Every kind but syncing counts as the end of a run, and only idle as a success. A
            // sign-in that needs renewing bars further runs.
            m_syncScheduler.setCanSync(!view.signInNeedsRenewing);
            if (view.kind == SyncViewKind::syncing) {
                m_syncScheduler.runStarted();
            } else {
                m_syncScheduler.runEnded(view.kind == SyncViewKind::idle);
            }
        });
    // Asked last, so the launch's publication finds the reminder step and both sync subscriptions
    // in place.
    m_publisher.request(WidgetPublisher::Reason::launch);
}

AppServices::~AppServices() {
    // Needed in the body: m_tasks is declared above the scheduler and so destroyed after it, and a
    // sync still awaited there would report to a scheduler that is gone.
    shutdown();
}

void AppServices::syncOnColdLaunch() {
    m_tasks.start(m_container.read(syncControllerProvider)->retry(), "The sync at launch");
}

void AppServices::startScheduledSync() {
    m_tasks.start(scheduledSync(), "A scheduled sync");
}

QCoro::Task<void> AppServices::scheduledSync() {
    // Held across the await, so the controller outlives the run even if the container lets go of
    // it.
    const std::shared_ptr<SyncController> sync = m_container.read(syncControllerProvider);
    co_await sync->syncInBackground();
    // The status may end as it began (a second failure alike): the end of
    // the run tells, not a change of the status.
    m_syncScheduler.runEnded(sync->view().kind == SyncViewKind::idle);
}

void AppServices::shutdown() {
    if (m_shutDown) {
        return;
    }
    // Set before the wait below, which runs the event loop: a call arriving from there returns at
    // once, as does the destructor's later one.
    m_shutDown = true;
    // The sources of new work stop first, then closing the transport fails the requests under way,
    // and only then are the tasks awaited. Awaited sooner, they could hold up the exit for as long
    // as the server takes.
    m_outsideCommits.stop();
    m_syncStatusRequests.cancel();
    m_schedulerFollowsSync.cancel();
    m_syncScheduler.setCanSync(false);
    m_transport.close();
    m_tasks.awaitAll();
}

} // namespace norva
