/*
 * Holds the mini window's platform-neutral logic: saving and restoring its position, fitting it on
 * a screen, menu wording, the data folder's path and the gradient's pixels. The functions share no
 * state and work only on their arguments. A restored state can name a corner far off any screen,
 * so windowAt gives a rectangle for choosing the screen and clampToWorkArea then pulls the corner
 * into that screen's area.
 */
#include "window_state.h"

#include "snapshot_text.h"

#include <algorithm>
#include <limits>

namespace norva::mini {

namespace {

// Reads a whole number that must fit an int, taking digits up to the first other character.
// Anything out of range gives none instead of a wrapped coordinate.
std::optional<int> edge(const SnapshotText& text, const char* key) {
    const auto at = text.find(key);
    if (!at) {
        return std::nullopt;
    }
    const std::string& content = text.content();
    std::size_t i = *at;
    const bool negative = content[i] == '-';
    i += negative ? 1 : 0;
    long long value = 0;
    std::size_t digits = 0;
    while (i < content.size() && content[i] >= '0' && content[i] <= '9') {
        value = value * 10 + (content[i] - '0');
        // One above the largest int is let through because the sign is not applied yet:
        // -2147483648 is valid, while 2147483648 is refused by the range check below. Stopping
        // here also keeps value from overflowing on long digit runs.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            return std::nullopt;
        }
        ++i;
        ++digits;
    }
    value = negative ? -value : value;
    if (digits == 0 || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Mixes one colour channel at step t of total, rounding toward start. The difference is signed, so
// falling channels work: from 200 to 100 at step 1 of 4 gives 200 - 25 = 175. A total of 0, from a
// bitmap of one pixel, returns before the division.
int channel(std::uint8_t start, std::uint8_t end, long long t, long long total) {
    if (total == 0 || t <= 0) {
        return start;
    }
    if (t >= total) {
        return end;
    }
    return static_cast<int>(start + (static_cast<long long>(end) - start) * t / total);
}

template <class Char>
std::optional<std::basic_string<Char>>
folderIn(const std::optional<std::basic_string<Char>>& localAppData, Char separator) {
    if (!localAppData || localAppData->empty() || localAppData->size() > 259) {
        return std::nullopt;
    }
    // Built from Char so that one template serves narrow and wide text; the closing 0 is needed
    // because the array is appended as a C string.
    const Char folderName[] = {'N', 'o', 'r', 'v', 'a', 0};
    return *localAppData + separator + folderName;
}

} // namespace

std::optional<std::string> dataFolderFrom(const std::optional<std::string>& localAppData,
                                          char separator) {
    return folderIn(localAppData, separator);
}

std::optional<std::wstring> dataFolderFrom(const std::optional<std::wstring>& localAppData,
                                           wchar_t separator) {
    return folderIn(localAppData, separator);
}

// The keys must stay the same as those readWindowState looks up, or a saved state would silently
// fall back to defaults.
std::string windowStateText(int x, int y, bool alwaysOnTop) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"always_on_top\":" + (alwaysOnTop ? "true" : "false") + "}";
}

// Each value falls back on its own, so a bad x does not discard y or the on-top flag.
WindowState readWindowState(const std::string& content) {
    const SnapshotText text(content);
    WindowState state;
    state.x = edge(text, "x");
    state.y = edge(text, "y");
    state.alwaysOnTop = text.boolean("always_on_top").value_or(true);
    return state;
}

Rect windowAt(int x, int y, int width, int height) {
    // Adds in 64 bits and then limits to int: 2147483000 + 1000 becomes 2147483647, where an int
    // sum would overflow.
    const auto edge = [](int from, int length) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(from) + length,
                                                      std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    };
    return Rect{x, y, edge(x, width), edge(y, height)};
}

std::pair<int, int> clampToWorkArea(int x, int y, int width, int height, const Rect& area) {
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    if (areaWidth <= 0 || areaHeight <= 0) {
        return {x, y};
    }
    const int left = std::max(x, area.left);
    const int top = std::max(y, area.top);
    // A window as large as the area or larger is aligned to its left or top edge, so its beginning
    // stays visible. Otherwise the far edge decides: in an area from 0 to 1920, a width of 300
    // moves x from 1800 to 1620, and -50 has already become 0.
    return {width >= areaWidth ? area.left : std::min(left, area.right - width),
            height >= areaHeight ? area.top : std::min(top, area.bottom - height)};
}

std::string menuText(MenuCommand command, bool english) {
    switch (command) {
    case MenuCommand::alwaysOnTop:
        return english ? "Always on top" : "置顶显示";
    case MenuCommand::openApp:
        return english ? "Open Norva" : "打开澜记";
    case MenuCommand::close:
        // Leaves the switch for the final return, which also answers for a value outside the enum.
        break;
    }
    return english ? "Close" : "关闭小窗";
}

std::vector<std::uint8_t> gradientPixels(int width, int height, Rgb start, Rgb end) {
    if (width < 1 || height < 1 || width > 10000 || height > 10000) {
        return {};
    }
    // The largest column + row, reached at the bottom-right pixel, so the corners get exactly the
    // start and end colours. For 3 × 2 it is 3, with steps 0, 1, 2 in the first row and 1, 2, 3 in
    // the second.
    const long long total = static_cast<long long>(width) + height - 2;
    // The cast comes first so that the product is formed in size_t; the size limits above keep it
    // to at most 400,000,000 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    std::size_t at = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const long long t = static_cast<long long>(column) + row;
            pixels[at++] = static_cast<std::uint8_t>(channel(start.blue, end.blue, t, total));
            pixels[at++] = static_cast<std::uint8_t>(channel(start.green, end.green, t, total));
            pixels[at++] = static_cast<std::uint8_t>(channel(start.red, end.red, t, total));
            pixels[at++] = 0;
        }
    }
    return pixels;
}

} // namespace norva::mini
