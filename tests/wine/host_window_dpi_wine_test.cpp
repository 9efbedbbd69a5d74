// norva for Windows on a 144-DPI monitor: a prefix whose LogPixels is 144,
// on a display of its own large enough to hold the scaled window unclamped.
#include "wine/host_window_fixture.h"

namespace norva::testing {
namespace {

TEST_F(HostWindowUnderWine, IsCreatedScaledForA144DpiMonitor) {
    ASSERT_TRUE(start());
    const WineSession::Answer shown = info();
    EXPECT_EQ(numberOf(shown, "left"), 15);
    EXPECT_EQ(numberOf(shown, "top"), 15);
    EXPECT_EQ(numberOf(shown, "width"), 1920);
    EXPECT_EQ(numberOf(shown, "height"), 1080);
    EXPECT_EQ(recorded("view " + shown.at("client_width") + "x" + shown.at("client_height")), 1);

    EXPECT_EQ(hostProbe({"dpi-changed", "96", "100", "50", "1380", "770"})["sent"], "1");
    const WineSession::Answer moved = info();
    EXPECT_EQ(numberOf(moved, "left"), 100);
    EXPECT_EQ(numberOf(moved, "top"), 50);
    EXPECT_EQ(numberOf(moved, "width"), 1280);
    EXPECT_EQ(numberOf(moved, "height"), 720);
}

} // namespace
} // namespace norva::testing
