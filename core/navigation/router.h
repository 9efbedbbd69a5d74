#pragma once

#include "days/subscription.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// The screens a location can show.
enum class Screen { home, eventForm, eventDetail, categories, search, settings, notFound };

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

    // The pages a location stands for, outermost first: the edit form of a
    // day sits above that day's detail, and a location the table does not
    // know is the one error page.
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
