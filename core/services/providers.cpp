/*
 * Defines the providers through which screens and services reach shared state. Start-up overrides
 * the service providers, and the lists and controllers are built on those. A list provider reads
 * its repository, tells the widget publisher how the reading went and sorts the result. Watching a
 * repository follows the pointer, not its rows, so new rows have to be announced by invalidating
 * the list, as the callback given to the sync controller does.
 */
#include "services/providers.h"

#include "days/civil_date.h"
#include "days/errors.h"
#include "days/event_span.h"
#include "navigation/router.h"
#include "settings/device_settings.h"
#include "state/provider_container.h"
#include "sync/account_controller.h"
#include "sync/clock.h"
#include "sync/sync_status.h"
#include "widgets/publisher.h"

#include <QCoroTask>
#include <algorithm>
#include <memory>
#include <utility>

namespace norva {

namespace {

// A service that exists only once start-up has bound it.
template <typename Service>
state::Provider<Service*> requiredService(std::string name, std::string serviceName) {
    // The function runs only when no override is bound, so a forgotten binding shows at its first
    // use as a StateError naming the service. Providers below whose service may be absent give
    // null or an empty string instead.
    return state::Provider<Service*>(
        std::move(name), [serviceName = std::move(serviceName)](state::Ref&) -> Service* {
            throw StateError(serviceName + " is not bound");
        });
}

// The widget follows each reading of a stored list: it may show what
// changed, or that the list cannot be read.
template <typename Read>
auto readFollowedByWidget(state::Ref& ref, const Read& read) {
    // Read and not watched: a list does not depend on the publisher, and null means there is no
    // widget to tell.
    WidgetPublisher* publisher = ref.read(widgetPublisherProvider);
    const auto follow = [publisher](WidgetPublisher::Reason reason) {
        if (publisher) {
            publisher->request(reason);
        }
    };
    try {
        auto list = read();
        follow(WidgetPublisher::Reason::daysChanged);
        return list;
    } catch (const std::exception&) {
        follow(WidgetPublisher::Reason::listUnreadable);
        // Rethrown so that the list provider still fails; the widget is told in addition, not
        // instead.
        throw;
    }
}

} // namespace

const state::Provider<EventRepository*> eventRepositoryProvider =
    requiredService<EventRepository>("eventRepositoryProvider", "EventRepository");
const state::Provider<CategoryRepository*> categoryRepositoryProvider =
    requiredService<CategoryRepository>("categoryRepositoryProvider", "CategoryRepository");
const state::Provider<SettingsRepository*> settingsRepositoryProvider =
    requiredService<SettingsRepository>("settingsRepositoryProvider", "SettingsRepository");
const state::Provider<BackupStore*> backupStoreProvider =
    requiredService<BackupStore>("backupStoreProvider", "BackupStore");
const state::Provider<WidgetPinStore*> widgetPinStoreProvider =
    requiredService<WidgetPinStore>("widgetPinStoreProvider", "WidgetPinStore");
const state::Provider<WidgetHost*> widgetHostProvider =
    requiredService<WidgetHost>("widgetHostProvider", "WidgetHost");
const state::Provider<WidgetBridge*> widgetBridgeProvider =
    requiredService<WidgetBridge>("widgetBridgeProvider", "WidgetBridge");
// May stay unbound: readFollowedByWidget() then just reads the list.
const state::Provider<WidgetPublisher*>
    widgetPublisherProvider("widgetPublisherProvider",
                            [](state::Ref&) -> WidgetPublisher* { return nullptr; });
const state::Provider<SqliteReminderSwitch*>
    reminderSwitchProvider("reminderSwitchProvider",
                           [](state::Ref&) -> SqliteReminderSwitch* { return nullptr; });

const state::Provider<SyncCoordinator*>
    syncCoordinatorProvider("syncCoordinatorProvider",
                            [](state::Ref&) -> SyncCoordinator* { return nullptr; });
const state::Provider<std::string> syncServerAddressProvider("syncServerAddressProvider",
                                                             [](state::Ref&) {
                                                                 return std::string();
                                                             });

// Start-up sets the device's date before anything reads it.
const state::StateProvider<CivilDate> todayProvider("todayProvider", CivilDate::fromDayNumber(0));

const state::FutureProvider<DayList>
    eventsProvider("eventsProvider", [](state::Ref& ref) -> QCoro::Task<DayList> {
        // Runs again when the repository or the date changes: on a new day the list is read and
        // sorted anew, and the widget is told.
        std::vector<Event> days =
            readFollowedByWidget(ref, [&] { return ref.watch(eventRepositoryProvider)->list(); });
        // One immutable list for all its readers: handing it out copies a pointer, not the events,
        // and no reader can reorder it for the others.
        co_return std::make_shared<const std::vector<Event>>(
            sortedBySoonest(std::move(days), ref.watch(todayProvider)));
    });

const state::FutureProvider<std::vector<Category>>
    categoriesProvider("categoriesProvider",
                       [](state::Ref& ref) -> QCoro::Task<std::vector<Category>> {
                           std::vector<Category> categories = readFollowedByWidget(
                               ref, [&] { return ref.watch(categoryRepositoryProvider)->list(); });
                           // Stable, so categories of equal sort order keep the repository's
                           // order: A with 2, B with 1 and C with 1 become B, C, A.
                           std::stable_sort(categories.begin(), categories.end(),
                                            [](const Category& a, const Category& b) {
                                                return a.sortOrder() < b.sortOrder();
                                            });
                           co_return categories;
                       });

const state::StateProvider<std::optional<std::string>>
    homeCategoryFilterProvider("homeCategoryFilterProvider", std::nullopt);
const state::StateProvider<std::string> searchQueryProvider("searchQueryProvider", "");

const state::Provider<std::shared_ptr<SyncController>>
    syncControllerProvider("syncControllerProvider", [](state::Ref& ref) {
        // Static, so it outlives every controller that is given it.
        static const SystemClock clock;
        state::ProviderContainer& container = ref.container();
        return std::make_shared<SyncController>(
            ref.watch(syncCoordinatorProvider), clock, [&container]() -> QCoro::Task<void> {
                // Both lists are dropped before the publisher is asked, so what it publishes can
                // come from the rows just stored.
                container.invalidate(eventsProvider);
                container.invalidate(categoriesProvider);
                container.read(widgetPublisherProvider)
                    ->request(WidgetPublisher::Reason::daysChanged);
                co_return;
            });
    });

QCoro::Task<void> retrySync(state::ProviderContainer& container) {
    // The shared pointer lives in the coroutine's frame, so the controller stays until retry() has
    // ended, even if the provider is rebuilt meanwhile.
    const std::shared_ptr<SyncController> controller = container.read(syncControllerProvider);
    co_await controller->retry();
}

const state::Provider<std::shared_ptr<AccountController>>
    accountControllerProvider("accountControllerProvider", [](state::Ref& ref) {
        // AccountController is given a plain reference to this one. The deleter's copy of the
        // pointer is released only after the account controller is deleted, so the reference holds
        // to the end.
        const std::shared_ptr<SyncController> sync = ref.watch(syncControllerProvider);
        // The controller holds on to the sync controller it was made with.
        auto accounts = std::shared_ptr<AccountController>(
            new AccountController(ref.watch(syncCoordinatorProvider), *sync),
            [sync](AccountController* accounts) { delete accounts; });
        // Reading the stored session is a quick local read: the view is
        // there before any screen shows it.
        accounts->build();
        return accounts;
    });

const state::FutureProvider<std::optional<std::string>>
    widgetSelectionProvider("widgetSelectionProvider",
                            [](state::Ref& ref) -> QCoro::Task<std::optional<std::string>> {
                                // The store's pointer stays the same when another event is pinned,
                                // so whoever changes the pin has to invalidate this provider.
                                co_return ref.watch(widgetPinStoreProvider)->selectedEventId();
                            });

namespace {

QCoro::Task<void> republishWidgets(state::ProviderContainer& container) {
    // Awaits published() where the lists merely call request(), so this task ends only when that
    // publication has, and a failure of it reaches the awaiting controller.
    co_await container.read(widgetPublisherProvider)
        ->published(WidgetPublisher::Reason::settingsChanged);
}

} // namespace

const state::Provider<std::shared_ptr<AppearanceController>>
    appearanceProvider("appearanceProvider", [](state::Ref& ref) {
        // The callback runs after this function has returned, so it holds the container rather
        // than ref, and the container must outlive the controller.
        state::ProviderContainer& container = ref.container();
        return std::make_shared<AppearanceController>(
            *ref.watch(settingsRepositoryProvider),
            [&container] { return republishWidgets(container); });
    });

const state::Provider<std::shared_ptr<LanguageController>>
    languageProvider("languageProvider", [](state::Ref& ref) {
        // Captured by reference for the same reason as in appearanceProvider; both controllers
        // republish through the one function above.
        state::ProviderContainer& container = ref.container();
        return std::make_shared<LanguageController>(
            *ref.watch(settingsRepositoryProvider),
            [&container] { return republishWidgets(container); });
    });

const state::Provider<std::shared_ptr<Router>> routerProvider("routerProvider", [](state::Ref&) {
    // Watches nothing, so no change of another provider replaces the router.
    return std::make_shared<Router>();
});

} // namespace norva
