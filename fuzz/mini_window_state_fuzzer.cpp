// The mini window's state file: any content gives a state; a position it
// reads is written back and read again unchanged, and places the window (the
// card's size, the smallest and the largest) on a few work areas, as the
// Windows program does, and on a few desktops, as the Linux one does.
#include "screen_placement.h"
#include "window_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva::mini;
    const WindowState state =
        readWindowState(std::string(reinterpret_cast<const char*>(data), size));
    if (!state.hasPosition()) {
        return 0;
    }
    const WindowState again =
        readWindowState(windowStateText(*state.x, *state.y, state.alwaysOnTop));
    require(again.x == state.x && again.y == state.y && again.alwaysOnTop == state.alwaysOnTop);
    constexpr int largest = std::numeric_limits<int>::max();
    for (const auto& [width, height] :
         {std::pair{336, 189}, std::pair{1, 1}, std::pair{10000, 10000}}) {
        const Rect window = windowAt(*state.x, *state.y, width, height);
        require(window.left == *state.x && window.top == *state.y && window.right >= window.left &&
                window.bottom >= window.top);
        for (const Rect& area : {Rect{0, 0, 1920, 1040}, Rect{-2560, -400, 0, 1040},
                                 Rect{largest - 1920, largest - 1080, largest, largest}}) {
            const auto [left, top] = clampToWorkArea(*state.x, *state.y, width, height, area);
            require(left >= area.left && top >= area.top);
        }
        for (const QList<desktop::ScreenArea>& screens :
             {QList<desktop::ScreenArea>{{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)}},
              QList<desktop::ScreenArea>{
                  {QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1400)},
                  {QRect(-1920, 200, 1920, 1080), QRect(-1920, 200, 1920, 1080)}}}) {
            desktop::placedPosition(QPoint(*state.x, *state.y), QSize(width, height), screens);
        }
    }
    return 0;
}
