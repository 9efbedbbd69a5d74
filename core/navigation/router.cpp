/*
 * Turns a location such as "/events/42" into pages and keeps the stack of pages on show. A
 * location is split into segments and tried against the routes in order; the first match decides
 * the screen, the event id and any page placed below. The stack has at least one page from
 * construction on, because pagesFor returns at least one and pop refuses to remove the last.
 * Changes are made before listeners are notified, so a listener sees the new stack.
 */
#include "navigation/router.h"

#include "days/errors.h"

#include <algorithm>
#include <string_view>

namespace norva {

namespace {

// The path's segments between slashes; a location that does not start with
// one, or has an empty segment, has none.
std::optional<std::vector<std::string>> segmentsOf(std::string_view location) {
    if (location.empty() || location.front() != '/') {
        return std::nullopt;
    }
    std::vector<std::string> segments;
    location.remove_prefix(1);
    // "/" alone is valid and has no segments, which differs from none: "/events/" fails below on
    // its empty last segment.
    if (location.empty()) {
        return segments;
    }
    while (true) {
        const auto slash = location.find('/');
        const std::string_view segment = location.substr(0, slash);
        if (segment.empty()) {
            return std::nullopt;
        }
        segments.emplace_back(segment);
        if (slash == std::string_view::npos) {
            return segments;
        }
        location.remove_prefix(slash + 1);
    }
}

constexpr std::string_view dayParameter = ":id";

// The day a path names when it matches the route's path; the id is empty
// for a route without one. None when it does not match.
std::optional<std::optional<std::string>> match(std::string_view routePath,
                                                const std::vector<std::string>& path) {
    // The dereference relies on the route table: a path there must start with a slash and have no
    // empty segment.
    const std::vector<std::string> pattern = *segmentsOf(routePath);
    if (pattern.size() != path.size()) {
        return std::nullopt;
    }
    std::optional<std::string> eventId;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == dayParameter) {
            eventId = path[i];
        } else if (pattern[i] != path[i]) {
            return std::nullopt;
        }
    }
    // The outer optional says that the path matched, the inner one holds the id. "/search" thus
    // returns a value that is itself empty, and "/events/42" against "/events/:id" returns "42".
    return eventId;
}

// The route's path with its day filled in.
std::string locationOf(std::string_view routePath, const std::optional<std::string>& eventId) {
    const std::vector<std::string> segments = *segmentsOf(routePath);
    std::string location;
    for (const std::string& segment : segments) {
        location += '/';
        location += segment == dayParameter && eventId ? *eventId : segment;
    }
    // The root path has no segments, so the loop leaves location empty and "/" is restored here.
    return location.empty() ? "/" : location;
}

// Serves to look up a route's below path, which must therefore be the exact path of another route,
// or opening that route throws StateError.
const Route& routeOf(std::string_view path) {
    const auto found =
        std::find_if(routes.begin(), routes.end(), [&](const Route& r) { return r.path == path; });
    if (found == routes.end()) {
        throw StateError("No route has the path " + std::string(path));
    }
    return *found;
}

} // namespace

const ScreenPage& screenPage(Screen screen) {
    const auto found =
        std::find_if(screenPages.begin(), screenPages.end(),
                     [screen](const ScreenPage& page) { return page.screen == screen; });
    if (found == screenPages.end()) {
        throw StateError("A screen has no page");
    }
    return *found;
}

Router::Router()
    : m_stack(pagesFor("/")) {}

std::vector<RoutePage> Router::pagesFor(const std::string& location) {
    const auto segments = segmentsOf(location);
    if (segments) {
        for (const Route& route : routes) {
            std::optional<std::optional<std::string>> eventId = match(route.path, *segments);
            if (!eventId) {
                continue;
            }
            std::vector<RoutePage> pages;
            // "/events/42/edit" gives the detail page at "/events/42" and then the form, both with
            // id 42. One level is added; the lower route's own below is not followed.
            if (!route.below.empty()) {
                pages.push_back(
                    {routeOf(route.below).screen, locationOf(route.below, *eventId), *eventId});
            }
            pages.push_back({route.screen, location, *eventId});
            return pages;
        }
    }
    return {{Screen::notFound, location, std::nullopt}};
}

void Router::go(const std::string& location) {
    m_stack = pagesFor(location);
    m_listeners.notify(RouteChange::replaced);
}

void Router::push(const std::string& location) {
    // Takes the top page alone: the page below that go would add is left out, since the current
    // stack already lies beneath.
    m_stack.push_back(pagesFor(location).back());
    m_listeners.notify(RouteChange::pushed);
}

bool Router::canGoBack() const {
    // A lone page outside the main navigation still counts, because back can take it home.
    return canPop() || !screenPage(current().screen).mainNavigation;
}

bool Router::back() {
    if (canPop()) {
        return pop();
    }
    if (!canGoBack()) {
        return false;
    }
    // Listeners hear replaced here, not popped, since the home page was not on the stack.
    go("/");
    return true;
}

bool Router::pop() {
    if (!canPop()) {
        return false;
    }
    m_stack.pop_back();
    m_listeners.notify(RouteChange::popped);
    return true;
}

} // namespace norva
