/*
 * Checks the window's arithmetic and texts without opening a window. A saved state goes from
 * windowStateText to readWindowState; its corner is then fitted by clampToWorkArea or widened to a
 * rectangle by windowAt. The remaining tests cover the data folder, the menu texts and the raw
 * pixels of the gradient.
 */
#include "window_state.h"

#include <gtest/gtest.h>

#include <limits>

namespace norva::mini {
namespace {

TEST(MiniWindowState, WritesAndReadsTheStateFile) {
    EXPECT_EQ(windowStateText(-12, 40, false), R"({"x":-12,"y":40,"always_on_top":false})");
    const WindowState saved = readWindowState(windowStateText(-12, 40, false));
    EXPECT_EQ(saved.x, -12);
    EXPECT_EQ(saved.y, 40);
    EXPECT_FALSE(saved.alwaysOnTop);

    struct Case {
        const char* content;
        bool position;
        bool onTop;
    };
    // A position counts only if both numbers can be read: a quoted number, one beyond int or a
    // lone minus sign loses it. On top stays true unless the value starts with false, so "no"
    // leaves it on while falsey turns it off.
    for (const Case& c :
         {Case{"", false, true}, Case{R"({"x":10})", false, true},
          Case{R"({"x":"10","y":5,"always_on_top":false})", false, false},
          Case{R"({"x":99999999999,"y":5})", false, true},
          Case{R"({"x":-2147483648,"y":2147483647,"always_on_top":"no"})", true, true},
          Case{R"({"x":-,"y":5,"always_on_top":falsey})", false, false}}) {
        const WindowState state = readWindowState(c.content);
        EXPECT_EQ(state.hasPosition(), c.position) << c.content;
        EXPECT_EQ(state.alwaysOnTop, c.onTop) << c.content;
    }
}

TEST(MiniWindowState, PullsASavedPositionIntoTheWorkArea) {
    const Rect area{0, 0, 1920, 1040};
    struct Case {
        int x, y;
        std::pair<int, int> expected;
    };
    // The far limits are the area less the window: 1920 - 336 = 1584 across and 1040 - 189 = 851
    // down.
    for (const Case& c : {Case{-5000, 20, {0, 20}}, Case{5000, 5000, {1920 - 336, 1040 - 189}},
                          Case{100, 200, {100, 200}}}) {
        EXPECT_EQ(clampToWorkArea(c.x, c.y, 336, 189, area), c.expected) << c.x << "," << c.y;
    }
    // A window larger than the area can't fit, so its top left corner is kept in sight. With an
    // empty area there is nothing to fit into, and the position stays as saved.
    EXPECT_EQ(clampToWorkArea(50, 60, 3000, 2000, area), (std::pair{0, 0}));
    EXPECT_EQ(clampToWorkArea(-5000, 20, 336, 189, Rect{}), (std::pair{-5000, 20}));
}

TEST(MiniWindowState, FindsTheWindowAtAnySavedCorner) {
    constexpr int largest = std::numeric_limits<int>::max();
    constexpr int smallest = std::numeric_limits<int>::min();
    // Corners the state file fuzzer saved, whose far edges overflowed.
    struct Case {
        const char* content;
        Rect window;
    };
    // An edge that would pass the largest int stops there: 2147483647 + 189 stays 2147483647,
    // while 5 + 189 gives 194 as usual. In the second text a stray quote and tabs stand between
    // the two values, and both must still be found.
    for (const Case& c :
         {Case{R"({"x":-2147483648,"y":2147483647,"always_on_top":"no"})",
               Rect{smallest, largest, smallest + 336, largest}},
          Case{"{\"x\":\t2147483647\t\":\t\"y\":5}", Rect{largest, 5, largest, 194}},
          Case{R"({"x":-12,"y":40})", Rect{-12, 40, 324, 229}}}) {
        const WindowState state = readWindowState(c.content);
        ASSERT_TRUE(state.hasPosition()) << c.content;
        const Rect window = windowAt(*state.x, *state.y, 336, 189);
        EXPECT_EQ(window.left, c.window.left) << c.content;
        EXPECT_EQ(window.top, c.window.top) << c.content;
        EXPECT_EQ(window.right, c.window.right) << c.content;
        EXPECT_EQ(window.bottom, c.window.bottom) << c.content;
    }
}

TEST(MiniWindowState, NamesTheDataFolderAndTheMenu) {
    EXPECT_EQ(dataFolderFrom(std::string("C:\\Users\\a\\AppData\\Local"), '\\'),
              "C:\\Users\\a\\AppData\\Local\\Norva");
    // An unset, an empty and an overlong base folder all give no data folder, rather than a path
    // made from part of one.
    EXPECT_EQ(dataFolderFrom(std::string(""), '\\'), std::nullopt);
    EXPECT_EQ(dataFolderFrom(std::string(260, 'x'), '\\'), std::nullopt);
    EXPECT_EQ(dataFolderFrom(std::nullopt, '/'), std::nullopt);
    EXPECT_EQ(menuText(MenuCommand::alwaysOnTop, true), "Always on top");
    EXPECT_EQ(menuText(MenuCommand::openApp, false), "打开澜记");
    EXPECT_EQ(menuText(MenuCommand::close, false), "关闭小窗");
}

TEST(MiniWindowState, RunsTheGradientDiagonally) {
    const Rgb start{0x8E, 0xC8, 0xE6};
    const Rgb end{0x1D, 0x4E, 0x89};
    const auto pixels = gradientPixels(320, 28, start, end);
    ASSERT_EQ(pixels.size(), 320u * 28u * 4u);
    // Rows follow each other without padding, four bytes to a pixel in the order blue, green, red
    // and a zero. Pixel (319, 0) starts at byte 1276.
    const auto at = [&](int column, int row) {
        const std::size_t i = (static_cast<std::size_t>(row) * 320 + column) * 4;
        return Rgb{pixels[i + 2], pixels[i + 1], pixels[i]};
    };
    EXPECT_EQ(at(0, 0), start);
    EXPECT_EQ(at(319, 27), end);
    // t = 319 of T = 346: 0x8E + (0x1D - 0x8E) * 319 / 346, truncated.
    EXPECT_EQ(at(319, 0).red, 0x8E + (0x1D - 0x8E) * 319 / 346);
    EXPECT_EQ(pixels[3], 0);
    EXPECT_TRUE(gradientPixels(0, 28, start, end).empty());
    EXPECT_TRUE(gradientPixels(10001, 28, start, end).empty());
    // With a single pixel the diagonal has length 0; the result is the start colour, with no
    // division by that length.
    EXPECT_EQ(gradientPixels(1, 1, start, end), (std::vector<std::uint8_t>{0xE6, 0xC8, 0x8E, 0}));
}

} // namespace
} // namespace norva::mini
