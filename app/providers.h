#pragma once

#include "domain/category.h"
#include "domain/event.h"
#include "domain/repositories.h"
#include "state/provider.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

class SyncCoordinator;
class WidgetHost;

// The services built at start-up, bound when the container is created.
// Reading one that was not bound is a programming error (a StateError);
// without a coordinator the app is offline.
extern const state::Provider<EventRepository*> eventRepositoryProvider;
extern const state::Provider<CategoryRepository*> categoryRepositoryProvider;
extern const state::Provider<SettingsRepository*> settingsRepositoryProvider;
extern const state::Provider<WidgetPinStore*> widgetPinStoreProvider;
extern const state::Provider<WidgetHost*> widgetHostProvider;
extern const state::Provider<SyncCoordinator*> syncCoordinatorProvider;

// The live days, soonest first as of the day they were listed.
extern const state::FutureProvider<std::vector<Event>> eventsProvider;
// The live categories in the user's order.
extern const state::FutureProvider<std::vector<Category>> categoriesProvider;

// The client id of the category the home screen shows; none for all days.
extern const state::StateProvider<std::optional<std::string>> homeCategoryFilterProvider;
// The search screen's text.
extern const state::StateProvider<std::string> searchQueryProvider;

} // namespace norva
