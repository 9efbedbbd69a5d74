#include "navigation/router.h"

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

RoutePage page(Screen screen, std::string location, std::optional<std::string> eventId = {}) {
    return {screen, std::move(location), std::move(eventId)};
}

} // namespace

Router::Router()
    : m_stack(pagesFor("/")) {}

std::vector<RoutePage> Router::pagesFor(const std::string& location) {
    const auto segments = segmentsOf(location);
    if (!segments) {
        return {page(Screen::notFound, location)};
    }
    const std::vector<std::string>& path = *segments;
    if (path.empty()) {
        return {page(Screen::home, location)};
    }
    if (path.size() == 1) {
        if (path[0] == "categories") {
            return {page(Screen::categories, location)};
        }
        if (path[0] == "search") {
            return {page(Screen::search, location)};
        }
        if (path[0] == "settings") {
            return {page(Screen::settings, location)};
        }
    }
    if (path[0] == "events") {
        // "new" is matched before ":id", so it never names a day.
        if (path.size() == 2 && path[1] == "new") {
            return {page(Screen::eventForm, location)};
        }
        if (path.size() == 2) {
            return {page(Screen::eventDetail, location, path[1])};
        }
        if (path.size() == 3 && path[2] == "edit") {
            const std::string detail = "/events/" + path[1];
            return {page(Screen::eventDetail, detail, path[1]),
                    page(Screen::eventForm, location, path[1])};
        }
    }
    return {page(Screen::notFound, location)};
}

void Router::go(const std::string& location) {
    m_stack = pagesFor(location);
    m_listeners.notify(RouteChange::replaced);
}

void Router::push(const std::string& location) {
    m_stack.push_back(pagesFor(location).back());
    m_listeners.notify(RouteChange::pushed);
}

bool Router::canGoBack() const {
    switch (current().screen) {
    case Screen::home:
    case Screen::categories:
    case Screen::search:
    case Screen::settings:
        return canPop();
    case Screen::eventForm:
    case Screen::eventDetail:
    case Screen::notFound:
        break;
    }
    return true;
}

bool Router::back() {
    if (canPop()) {
        return pop();
    }
    if (!canGoBack()) {
        return false;
    }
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
