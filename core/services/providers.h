#pragma once

#include "days/category.h"
#include "days/civil_date.h"
#include "days/event.h"
#include "days/repositories.h"
#include "state/provider.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class AccountController;
class AppearanceController;
class LanguageController;
class Router;
class SyncController;
class SyncCoordinator;
class WidgetBridge;
class WidgetHost;
class WidgetPublisher;
class BackupStore;
class SqliteReminderSwitch;

namespace state {
class ProviderContainer;
}

// The services built at start-up, bound when the container is created.
// Reading one that was not bound is a programming error (a StateError);
// without a coordinator the app is offline.
extern const state::Provider<EventRepository*> eventRepositoryProvider;
extern const state::Provider<CategoryRepository*> categoryRepositoryProvider;
extern const state::Provider<SettingsRepository*> settingsRepositoryProvider;
// Backups of the database and their restore, which tells the sync scheduler.
extern const state::Provider<BackupStore*> backupStoreProvider;
extern const state::Provider<WidgetPinStore*> widgetPinStoreProvider;
extern const state::Provider<WidgetHost*> widgetHostProvider;
// What builds the widget's snapshot and keeps its day.
extern const state::Provider<WidgetBridge*> widgetBridgeProvider;
// The one thing that publishes it; none: there is no widget to follow the
// lists.
extern const state::Provider<WidgetPublisher*> widgetPublisherProvider;
// Whether this device shows reminders; none: the device has no such setting
// (reminders stay on).
extern const state::Provider<SqliteReminderSwitch*> reminderSwitchProvider;
extern const state::Provider<SyncCoordinator*> syncCoordinatorProvider;
// The base address of the sync server this installation talks to; empty
// when start-up bound none.
extern const state::Provider<std::string> syncServerAddressProvider;

// Today's date, as the app's calendar last saw it: the one date the day
// list's order, the screens' counts and the widget's snapshot are taken as
// of. Start-up sets it from the device; the calendar moves it on.
extern const state::StateProvider<CivilDate> todayProvider;

// One reading of the day list, held once: every screen and the widget share
// it instead of copying a list that may hold tens of thousands of days.
using DayList = std::shared_ptr<const std::vector<Event>>;

// The live days, soonest first as of today; never a null list.
extern const state::FutureProvider<DayList> eventsProvider;
// The live categories in the user's order.
extern const state::FutureProvider<std::vector<Category>> categoriesProvider;

// The client id of the category the home screen shows; none for all days.
extern const state::StateProvider<std::optional<std::string>> homeCategoryFilterProvider;
// The search screen's text.
extern const state::StateProvider<std::string> searchQueryProvider;

// The sync status and the one way to start a sync; after each successful
// sync it reads both lists again.
extern const state::Provider<std::shared_ptr<SyncController>> syncControllerProvider;
// A sync from a screen: the sync controller's retry, awaited. The controller
// stays alive until its run ends, also when a log-out replaces it.
QCoro::Task<void> retrySync(state::ProviderContainer& container);
// Guest, link, log-in and log-out.
extern const state::Provider<std::shared_ptr<AccountController>> accountControllerProvider;
// The client id of the day chosen for the widget, none when there is none.
extern const state::FutureProvider<std::optional<std::string>> widgetSelectionProvider;
// The appearance and the language the user chose, stored in the device
// settings; each change republishes the widgets.
extern const state::Provider<std::shared_ptr<AppearanceController>> appearanceProvider;
extern const state::Provider<std::shared_ptr<LanguageController>> languageProvider;

// The app's routes and page stack, made once.
extern const state::Provider<std::shared_ptr<Router>> routerProvider;

} // namespace norva
