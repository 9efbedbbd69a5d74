/*
 * Turns a card model into colours, positions and window settings, without any state of its own.
 * Loading is handled first, then the empty or error text, then the full card; elements that a
 * state lacks stay unset.
 */
#include "card_layout.h"

#include <algorithm>

namespace norva::mini {

CardColours coloursFor(bool dark) {
    if (dark) {
        return {{0x18, 0x18, 0x1B}, {0x27, 0x27, 0x2A}, {0xF4, 0xF4, 0xF5}, {0xA1, 0xA1, 0xAA}};
    }
    return {{0xFA, 0xF8, 0xF5}, {0xE7, 0xE1, 0xD8}, {0x1A, 0x1A, 0x1A}, {0x6B, 0x66, 0x5E}};
}

CardLayout layoutFor(const CardModel& card, int width) {
    // Below a width of 32 the right edge stops at 16, which makes the text area empty instead of
    // inverted.
    const int textRight = std::max(16, width - 16);
    CardLayout layout;
    if (card.loading) {
        layout.placeholders = {{0, 0, width, 28}, {16, 44, 140, 58}, {16, 72, 80, 108}};
        return layout;
    }
    if (card.empty || card.error) {
        layout.title = Rect{16, 66, textRight, 94};
        layout.caption = Rect{16, 94, textRight, 118};
        return layout;
    }
    if (card.hasBand) {
        layout.band = Rect{0, 0, width, 28};
    }
    // The pinned mark takes 20 more from the title: at width 300 the title ends at 264 and the
    // mark sits at 272.
    layout.title = Rect{16, 40, std::max(16, card.pinned ? width - 36 : width - 16), 68};
    if (card.pinned) {
        layout.pinnedMark = Point{width - 28, 42};
    }
    layout.number = Point{16, 68};
    layout.caption = Rect{16, 122, textRight, 146};
    return layout;
}

WindowLook lookFor(const CardModel& card) {
    const bool readyCard = !card.loading && !card.empty && !card.error;
    return WindowLook{card.offline && readyCard ? 217 : 255, card.dark,
                      card.english ? "Norva" : "澜记"};
}

} // namespace norva::mini
