#pragma once

#include "days/subscription.h"
#include "navigation/router.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The window's width decides the shell: a bottom bar on a phone-sized
// window, a rail at the side once there is room for one, and a list beside
// the detail of its selected day once both fit.
inline constexpr double railFromWidth = 600;
inline constexpr double splitFromWidth = 1000;
// The smallest window where no text spills out of its row and no label
// meets another.
inline constexpr int minimumWindowWidth = 360;
inline constexpr int minimumWindowHeight = 480;

enum class Navigation { bar, rail };

Navigation navigationAt(double width);
bool splitsAt(double width);

// What the page stack shows of the router's stack. Split, a day's detail
// over Home or Search is not a page of its own but that list's selection;
// a day alone on the stack (opened by a link or from the widget) is Home's.
struct ShownStack {
    std::vector<RoutePage> pages;
    // The day the list beside its detail has selected; none when not split.
    std::optional<std::string> selectedDay;
    // The location of the page that holds the selection.
    std::string selectionLocation;

    friend bool operator==(const ShownStack&, const ShownStack&) = default;
};

ShownStack shownStack(const std::vector<RoutePage>& stack, bool split);

// How the shown pages go from one stack to the next: nothing (the
// selection may have changed), one page on top, one page less, or anew.
enum class StackStep { none, push, pop, replace };

StackStep stepBetween(const std::vector<RoutePage>& from, const std::vector<RoutePage>& to);

// The shell of one window over the app's router: it follows the window's
// width and the router's stack, and tells what the page stack does.
// Crossing a breakpoint keeps the route: a day pushed at a narrow width
// becomes the selection when the window grows past the split, and is its
// page again when the window shrinks.
class AdaptiveShell {
public:
    explicit AdaptiveShell(Router& router);

    void setWidth(double width);
    double width() const { return m_width; }
    Navigation navigation() const { return navigationAt(m_width); }
    bool split() const { return splitsAt(m_width); }
    const ShownStack& shown() const { return m_shown; }

    // Opens a day from a list: split, it replaces the selection, so Back
    // clears it rather than going through every day looked at; narrow, its
    // detail is pushed.
    void openDay(const std::string& clientId);

    // Told after every change of the router's stack or of the width, with
    // what the page stack does and whether the width made it (a step a
    // resize makes is shown at once, not slid in).
    [[nodiscard]] Subscription onChange(std::function<void(StackStep, bool byWidth)> listener) {
        return m_listeners.add(std::move(listener));
    }

private:
    void follow(std::optional<RouteChange> change);

    Router& m_router;
    double m_width = 0;
    ShownStack m_shown;
    Listeners<StackStep, bool> m_listeners;
    Subscription m_routes;
};

} // namespace norva
