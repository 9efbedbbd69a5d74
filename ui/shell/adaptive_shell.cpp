/*
 * Decides from the window's width and the router's stack which pages show and which day is
 * selected beside its list. Router changes and width changes both end in follow, which derives the
 * shown stack afresh, compares it with the last one and tells listeners the step. The router's
 * stack stays the one source, so a resize changes only how it is shown.
 */
#include "shell/adaptive_shell.h"

#include <algorithm>

namespace norva {

namespace {

bool listsDays(Screen screen) {
    return screen == Screen::home || screen == Screen::search;
}

} // namespace

Navigation navigationAt(double width) {
    return width >= railFromWidth ? Navigation::rail : Navigation::bar;
}

bool splitsAt(double width) {
    return width >= splitFromWidth;
}

ShownStack shownStack(const std::vector<RoutePage>& stack, bool split) {
    ShownStack shown{stack, std::nullopt, {}};
    if (!split || stack.empty()) {
        return shown;
    }
    // A detail at the bottom has no list below it, so Home takes its place and any pages above
    // stay.
    if (stack.front().screen == Screen::eventDetail) {
        shown.selectedDay = stack.front().eventId;
        shown.pages.front() = Router::pagesFor("/").front();
        shown.selectionLocation = shown.pages.front().location;
        return shown;
    }
    // Split with Home, detail of day a and its form, the pair is found at index 0: a becomes the
    // selection, the page at index 1 is erased, and Home and the form remain.
    const auto detail = std::adjacent_find(
        stack.begin(), stack.end(), [](const RoutePage& below, const RoutePage& above) {
            return listsDays(below.screen) && above.screen == Screen::eventDetail;
        });
    if (detail == stack.end()) {
        return shown;
    }
    const auto index = detail - stack.begin();
    shown.selectedDay = stack[index + 1].eventId;
    shown.selectionLocation = detail->location;
    shown.pages.erase(shown.pages.begin() + index + 1);
    return shown;
}

// Only a difference of one page on top counts as push or pop; two pages added at once give
// replace.
StackStep stepBetween(const std::vector<RoutePage>& from, const std::vector<RoutePage>& to) {
    if (from == to) {
        return StackStep::none;
    }
    const auto startsWith = [](const std::vector<RoutePage>& longer,
                               const std::vector<RoutePage>& shorter) {
        return longer.size() == shorter.size() + 1 &&
               std::equal(shorter.begin(), shorter.end(), longer.begin());
    };
    if (startsWith(to, from)) {
        return StackStep::push;
    }
    if (startsWith(from, to)) {
        return StackStep::pop;
    }
    return StackStep::replace;
}

AdaptiveShell::AdaptiveShell(Router& router)
    : m_router(router)
    , m_shown(shownStack(router.stack(), false)) {
    m_routes = m_router.onChange([this](RouteChange change) { follow(change); });
}

void AdaptiveShell::setWidth(double width) {
    if (width == m_width) {
        return;
    }
    m_width = width;
    follow(std::nullopt);
}

void AdaptiveShell::openDay(const std::string& clientId) {
    // The old detail goes first, so Home with a becomes Home with b. When it cannot be popped,
    // Home is put below the new day instead.
    if (split() && m_router.current().screen == Screen::eventDetail && !m_router.pop()) {
        m_router.go("/");
    }
    m_router.push("/events/" + clientId);
}

void AdaptiveShell::follow(std::optional<RouteChange> change) {
    ShownStack next = shownStack(m_router.stack(), split());
    StackStep step = stepBetween(m_shown.pages, next.pages);
    // A new stack is a new start for its pages, unless what shows stays
    // the same and only the selection moves.
    if (change == RouteChange::replaced && step != StackStep::none) {
        step = StackStep::replace;
    }
    // The step is worked out before this move overwrites the old pages, and listeners are told
    // after it, so shown() already gives them the new stack.
    m_shown = std::move(next);
    m_listeners.notify(step, !change.has_value());
}

} // namespace norva
