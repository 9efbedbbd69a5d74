/*
 * Checks where a saved window position ends up for a given list of screens, using a table of named
 * cases run as separate parameterised tests. Each case gives placedPosition() a corner and the
 * screens, and expects a corner at which the whole window lies in one screen's free area, or the
 * saved corner itself if there is no screen.
 */
#include "screen_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace norva::mini::desktop {
namespace {

const QSize window(320, 150);
// A 1280 × 800 screen with a 32-pixel panel at the top, and a second one to
// its right whose panel is at the bottom.
const ScreenArea left{QRect(0, 0, 1280, 800), QRect(0, 32, 1280, 768)};
// The window's furthest corner here is x = 1280 + 1920 - 320 = 2880 and y = 1040 - 150 = 890.
const ScreenArea right{QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1040)};

struct Case {
    const char* what;
    QPoint saved;
    QList<ScreenArea> screens;
    QPoint placed;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.what;
}

class PlacedPositionTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlacedPositionTest, PullsTheWindowOntoTheNearestScreen) {
    const Case& c = GetParam();
    EXPECT_EQ(placedPosition(c.saved, window, c.screens), c.placed) << c.what;
}

// Adding the window's size to these would overflow an int.
constexpr int most = std::numeric_limits<int>::max();
constexpr int least = std::numeric_limits<int>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacedPositionTest,
    ::testing::Values(
        Case{"inside stays", {100, 200}, {left}, {100, 200}},
        Case{"far left goes to the left edge", {-5000, 20}, {left}, {0, 32}},
        Case{"under the panel comes down", {40, 0}, {left}, {40, 32}},
        Case{"past the corner comes back whole", {5000, 5000}, {left}, {960, 650}},
        Case{"on the second screen stays there", {2000, 500}, {left, right}, {2000, 500}},
        Case{"mostly on the second screen", {1200, 1000}, {left, right}, {1280, 890}},
        Case{"beyond the second screen", {9000, -400}, {left, right}, {2880, 0}},
        Case{"below the first screen", {300, 3000}, {left, right}, {300, 650}},
        Case{"ends of the int range", {most, most}, {left, right}, {2880, 890}},
        Case{"other ends of the int range", {least, least}, {left, right}, {0, 32}},
        Case{"no screen keeps it", {-5000, 20}, {}, {-5000, 20}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "inside stays" becomes
        // "inside_stays". The texts must still differ after that.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

} // namespace
} // namespace norva::mini::desktop
