#pragma once

#include "days/subscription.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The screens a location can show.
enum class Screen { home, eventForm, eventDetail, categories, search, settings, notFound };

// What the app knows of a screen: the QML page that shows it, and whether
// it belongs to the main navigation, where a page alone on the stack has
// nowhere to go back to.
struct ScreenPage {
    Screen screen;
    std::string_view url;
    bool mainNavigation;
};

// Every screen once; adding a screen is a line here, a route below and its
// QML file in the module.
inline constexpr std::array<ScreenPage, 7> screenPages{{
    {Screen::home, "qrc:/Norva/screens/HomeScreen.qml", true},
    {Screen::eventForm, "qrc:/Norva/screens/EventFormScreen.qml", false},
    {Screen::eventDetail, "qrc:/Norva/screens/EventDetailScreen.qml", false},
    {Screen::categories, "qrc:/Norva/screens/CategoriesScreen.qml", true},
    {Screen::search, "qrc:/Norva/screens/SearchScreen.qml", true},
    {Screen::settings, "qrc:/Norva/screens/SettingsScreen.qml", true},
    {Screen::notFound, "qrc:/Norva/qml/RouteErrorPage.qml", false},
}};

const ScreenPage& screenPage(Screen screen);

// A location the router knows: its path, whose ":id" segment names a day,
// the screen it shows, and the path of the page that sits below it when
// the location is gone to directly (empty for none).
struct Route {
    std::string_view path;
    Screen screen;
    std::string_view below;
};

// Matched in order: "new" comes before ":id", so it never names a day.
inline constexpr std::array<Route, 8> routes{{
    {"/", Screen::home, {}},
    {"/categories", Screen::categories, {}},
    {"/search", Screen::search, {}},
    {"/settings", Screen::settings, {}},
    {"/events/new", Screen::eventForm, {}},
    {"/events/:id", Screen::eventDetail, {}},
    {"/events/:id/edit", Screen::eventForm, "/events/:id"},
    // The form opened at its reminders.
    {"/events/:id/reminders", Screen::eventForm, "/events/:id"},
}};

// One page of the stack: the screen, the location it was entered by, and
// the client id of the day it is about (the detail, and the form when it
// edits).
struct RoutePage {
    Screen screen = Screen::notFound;
    std::string location;
    std::optional<std::string> eventId;

    friend bool operator==(const RoutePage&, const RoutePage&) = default;
};

// How the stack last changed: a whole new stack, one page more, or one less.
enum class RouteChange { replaced, pushed, popped };

// The app's routes and its page stack. The first location is "/".
class Router {
public:
    Router();

    // The pages a location stands for, outermost first: a route's page
    // below, then its own; a location no route matches is the one error
    // page.
    static std::vector<RoutePage> pagesFor(const std::string& location);

    // Replaces the stack by the location's pages.
    void go(const std::string& location);
    // Puts the location's page on top; going back shows the page below.
    void push(const std::string& location);
    // Back to the page below; false on the last page.
    bool pop();
    // Back from the shown page: to the page below, or home from a page
    // outside the main navigation that stands alone (a day opened by a link
    // or shown after saving), which would otherwise have no way out. False
    // on a main-navigation page alone.
    bool back();

    const std::vector<RoutePage>& stack() const { return m_stack; }
    const RoutePage& current() const { return m_stack.back(); }
    bool canPop() const { return m_stack.size() > 1; }
    bool canGoBack() const;

    [[nodiscard]] Subscription onChange(std::function<void(RouteChange)> listener) {
        return m_listeners.add(std::move(listener));
    }

private:
    std::vector<RoutePage> m_stack;
    Listeners<RouteChange> m_listeners;
};

} // namespace norva
