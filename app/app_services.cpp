/*
 * Builds the app's long-lived objects in one constructor and joins them. The repositories and the
 * sync and auth stores share one database, and the container hands pointers to the services to
 * code that looks them up by provider. The widget publisher is built after the container, because
 * it asks the container whether sync is offline. After construction syncOnColdLaunch starts the
 * first sync, and a sync that ends in an error or offline reaches the publisher through a
 * listener.
 */
#include "app_services.h"

#include "providers.h"
#include "sync/api.h"
#include "sync/sync_status.h"

namespace norva {

namespace {

std::unique_ptr<NorvaDatabase> openDatabase(const std::optional<std::filesystem::path>& file) {
    return file ? std::make_unique<NorvaDatabase>(*file) : NorvaDatabase::openDefault();
}

// The tokens' key lives beside the database, never inside it.
std::filesystem::path tokenKeyFileBeside(const NorvaDatabase& database) {
    // A database at /data/norva.sqlite gives /data/token.key, so a start with another database
    // file in another folder also uses another key file.
    return database.file().parent_path() / "token.key";
}

} // namespace

// The container is given the address of publisher before that member is built, so
// widgetPublisherProvider must not be used until the initialisers have run.
AppServices::AppServices(AppStartOptions options)
    : database(openDatabase(options.databaseFile))
    , categories(*database)
    , events(*database)
    , settings(*database, uuids)
    , pins(*database)
    , widgetHost(options.messenger, options.sharedFolder,
                 options.sharedFolder ? std::optional(*options.sharedFolder / pendingRouteFileName)
                                      : std::nullopt,
                 std::move(options.miniWindow))
    , bridge(events, pins, &categories,
             [this](const std::optional<Event>& day, const CivilDate& today) {
                 return widgetSnapshotCopy(day, today, settings);
             })
    , syncBaseUrl(NorvaApi::staging(options.arguments))
    , transport(QUrl(QString::fromStdString(syncBaseUrl)))
    , syncStore(*database, categories, events)
    , syncEngine(transport, syncStore, clock, uuids)
    , tokenProtector(platformTokenProtector(tokenKeyFileBeside(*database)))
    , authStore(*database, *tokenProtector)
    , devicePublicId(settings.devicePublicId())
    , coordinator(transport, syncEngine, authStore, syncStore, devicePublicId, uuids)
    , container({
          state::overrideWith(eventRepositoryProvider, static_cast<EventRepository*>(&events)),
          state::overrideWith(categoryRepositoryProvider,
                              static_cast<CategoryRepository*>(&categories)),
          state::overrideWith(settingsRepositoryProvider,
                              static_cast<SettingsRepository*>(&settings)),
          state::overrideWith(syncCoordinatorProvider, &coordinator),
          state::overrideWith(syncServerAddressProvider, syncBaseUrl),
          state::overrideWith(widgetPinStoreProvider, static_cast<WidgetPinStore*>(&pins)),
          state::overrideWith(widgetHostProvider, static_cast<WidgetHost*>(&widgetHost)),
          state::overrideWith(widgetBridgeProvider, &bridge),
          state::overrideWith(widgetPublisherProvider, &publisher),
      })
    , publisher(bridge, widgetHost, settings, [this] {
        // Read again at each call, so the publisher gets the sync state of that moment.
        return container.read(syncControllerProvider)->view().kind == SyncViewKind::offline;
    }) {
    // A successful run reads the lists again, which the widget follows; the
    // other ends change only whether it says offline.
    m_syncStatusRequests =
        container.read(syncControllerProvider)->onChange([this](const SyncView& view) {
            if (view.kind == SyncViewKind::error || view.kind == SyncViewKind::offline) {
                publisher.request(WidgetPublisher::Reason::syncEnded);
            }
        });
    publisher.request(WidgetPublisher::Reason::launch);
}

// Members are destroyed in reverse order: m_syncStatusRequests goes first, while the publisher and
// container its listener uses still exist.
AppServices::~AppServices() = default;

void AppServices::syncOnColdLaunch() {
    static_cast<void>(container.read(syncControllerProvider)->retry());
}

} // namespace norva
