#pragma once

#include "card_model.h"
#include "window_state.h"

#include <optional>
#include <string>
#include <vector>

namespace norva::mini {

// The card's colours for its appearance.
struct CardColours {
    Rgb background;
    Rgb placeholder;
    Rgb primary;   // title, number
    Rgb secondary; // caption, pinned mark
};

CardColours coloursFor(bool dark);

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Where each element of a card goes in a client area `width` wide.
struct CardLayout {
    std::vector<Rect> placeholders; // loading card only
    std::optional<Rect> band;
    std::optional<Rect> title;
    std::optional<Point> pinnedMark;
    std::optional<Point> number;
    std::optional<Rect> caption;
};

CardLayout layoutFor(const CardModel& card, int width);

// The window-level look after a reload: opacity (of 255), dark title bar,
// window title.
struct WindowLook {
    int opacity = 255;
    bool darkTitleBar = false;
    std::string title;
};

WindowLook lookFor(const CardModel& card);

} // namespace norva::mini
