/*
 * Carries out keyboard and menu commands against the router held in the container. Commands that
 * navigate first check whether the day form is on top and give false if it is, leaving the route
 * as it was. Syncing and deleting are started in the background, so the caller does not wait for
 * their result.
 */
#include "shell/app_commands.h"

#include "actions/delete_undo.h"
#include "navigation/router.h"
#include "services/background_tasks.h"
#include "services/providers.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva {

namespace {

// The main navigation in its order, as the navigation bar shows it.
std::vector<std::string_view> destinations() {
    std::vector<std::string_view> locations;
    // The order of screenPages sets the numbers, and a screen with several routes gives its first
    // one. A main page without a route would take no number, moving the later ones down.
    for (const ScreenPage& page : screenPages) {
        if (!page.mainNavigation) {
            continue;
        }
        for (const Route& route : routes) {
            if (route.screen == page.screen) {
                locations.push_back(route.path);
                break;
            }
        }
    }
    return locations;
}

} // namespace

AppCommands::AppCommands(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

bool AppCommands::formShown() const {
    return container().read(routerProvider)->current().screen == Screen::eventForm;
}

bool AppCommands::go(const std::string& location) {
    if (formShown()) {
        return false;
    }
    Router& router = *container().read(routerProvider);
    // Being there already still counts as done, but the router is left alone, so pages below the
    // current one are kept.
    if (router.current().location != location) {
        router.go(location);
    }
    return true;
}

bool AppCommands::newDay() {
    if (formShown()) {
        return false;
    }
    // Pushed rather than gone to, so leaving the form returns to the page it was opened over.
    container().read(routerProvider)->push("/events/new");
    return true;
}

bool AppCommands::search() {
    return go("/search");
}

bool AppCommands::settings() {
    return go("/settings");
}

bool AppCommands::goToDestination(int number) {
    const std::vector<std::string_view> locations = destinations();
    // With three destinations, 1 to 3 map to indexes 0 to 2 and 4 gives false. Zero must be
    // refused here, since subtracting 1 from an unsigned zero would wrap to a huge index.
    if (number < 1 || static_cast<std::size_t>(number) > locations.size()) {
        return false;
    }
    return go(std::string(locations[static_cast<std::size_t>(number) - 1]));
}

bool AppCommands::editSelectedDay() {
    const QString day = selectedDayId();
    return !day.isEmpty() && edit(day);
}

bool AppCommands::edit(const QString& clientId) {
    if (clientId.isEmpty() || formShown()) {
        return false;
    }
    container().read(routerProvider)->push("/events/" + clientId.toStdString() + "/edit");
    return true;
}

void AppCommands::sync() {
    startInBackground(retrySync(container()), "Syncing");
}

QString AppCommands::selectedDayId() const {
    const RoutePage& page = container().read(routerProvider)->current();
    // The id is optional on a page, so it is checked before being read; an empty result makes
    // editSelectedDay give false.
    if (page.screen != Screen::eventDetail || !page.eventId) {
        return {};
    }
    return QString::fromStdString(*page.eventId);
}

void AppCommands::deleteDay(const QString& clientId) {
    if (clientId.isEmpty()) {
        return;
    }
    startInBackground(deleteDayAndLeave(container(), clientId.toStdString()), "Deleting the day");
}

} // namespace norva
