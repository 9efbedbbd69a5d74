/*
 * Finds where a saved window corner should go on the screens there are now. placedPosition turns
 * the window and each screen into spans, lets nearest choose a screen by its full geometry, and
 * then clamps the corner into that screen's available area. The arithmetic up to the clamp is done
 * in long long, because a corner read from a file can be close to the int limits.
 */
#include "screen_placement.h"

#include "window_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace norva::mini::desktop {

namespace {

// Edges as right and bottom exclusive, wide enough for a saved corner near
// the ends of the int range.
struct Span {
    long long left, top, right, bottom;
};

// Adds the width to the left edge because QRect::right() is one less: a screen from 0 with width
// 1920 ends at 1920 here, while right() gives 1919.
Span spanOf(const QRect& rect) {
    return {rect.left(), rect.top(), static_cast<long long>(rect.left()) + rect.width(),
            static_cast<long long>(rect.top()) + rect.height()};
}

// Spans that merely touch have a width or height of 0 and count as not overlapping.
long long overlap(const Span& a, const Span& b) {
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// How far apart two rectangles that do not overlap are, across and down.
long long gap(const Span& a, const Span& b) {
    // At most one difference per axis is positive: a window starting at 2000 beside a screen
    // ending at 1920 is 80 away across.
    return std::max({0LL, b.left - a.right, a.left - b.right}) +
           std::max({0LL, b.top - a.bottom, a.top - b.bottom});
}

const ScreenArea& nearest(const Span& window, const QList<ScreenArea>& screens) {
    const ScreenArea* best = &screens.front();
    // Starting at -1 lets the first screen win even with no overlap. After that a larger overlap
    // wins, the gap decides only among screens without overlap, and a tie keeps the earlier
    // screen.
    long long bestOverlap = -1;
    long long bestGap = std::numeric_limits<long long>::max();
    for (const ScreenArea& screen : screens) {
        const Span area = spanOf(screen.geometry);
        const long long shared = overlap(window, area);
        const long long distance = shared > 0 ? 0 : gap(window, area);
        if (shared > bestOverlap || (shared == 0 && bestOverlap == 0 && distance < bestGap)) {
            best = &screen;
            bestOverlap = shared;
            bestGap = distance;
        }
    }
    return *best;
}

} // namespace

QPoint placedPosition(QPoint saved, QSize size, const QList<ScreenArea>& screens) {
    if (screens.isEmpty()) {
        return saved;
    }
    const Span window{saved.x(), saved.y(), static_cast<long long>(saved.x()) + size.width(),
                      static_cast<long long>(saved.y()) + size.height()};
    const QRect area = nearest(window, screens).available;
    const auto [x, y] = clampToWorkArea(
        saved.x(), saved.y(), size.width(), size.height(),
        Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    return QPoint(x, y);
}

QList<ScreenArea> currentScreens() {
    QList<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append({screen->geometry(), screen->availableGeometry()});
    }
    return areas;
}

} // namespace norva::mini::desktop
