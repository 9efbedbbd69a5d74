/*
 * Checks that the sync server address given on the command line, as two arguments or joined by an
 * equals sign, wins over the build's default.
 */
#include "sync/api.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(NorvaApi, TakesTheServerFromTheCommandLineElseTheBuildSetting) {
    // The macro must match the address the tested library was built with.
    EXPECT_EQ(NorvaApi::buildDefault(), NORVA_TEST_SYNC_BASE_URL);
    EXPECT_EQ(NorvaApi::staging({}), NORVA_TEST_SYNC_BASE_URL);
    EXPECT_EQ(NorvaApi::staging({"--other", "x"}), NORVA_TEST_SYNC_BASE_URL);
    EXPECT_EQ(NorvaApi::staging({"--sync-server", "https://a.example"}), "https://a.example");
    EXPECT_EQ(NorvaApi::staging({"--x", "--sync-server=https://b.example"}), "https://b.example");
    // A trailing option without its value changes nothing.
    EXPECT_EQ(NorvaApi::staging({"--sync-server"}), NORVA_TEST_SYNC_BASE_URL);
}

} // namespace
} // namespace norva
