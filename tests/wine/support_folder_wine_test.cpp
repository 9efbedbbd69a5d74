// The app's lookup of its database folder, run on Windows (under Wine): the
// roaming application-data folder, then the executable's company and product
// names, cleaned for use as folder names.
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

namespace norva::testing {
namespace {

TEST(SupportFolderUnderWine, IsMadeFromTheRoamingFolderAndTheVersionNames) {
    const WineSession wine(NORVA_WINDOWS_BUILD_DIR);
    const WineSession::Answer answer = wine.run(wine.testProgram("support_folder_probe.exe"), {});
    ASSERT_EQ(answer.count("error"), 0u) << answer.at("error");
    const std::string folder = answer.at("folder");
    const std::string expectedEnd = "\\AppData\\Roaming\\Norva_ Labs\\Norva Days";
    ASSERT_GE(folder.size(), expectedEnd.size());
    EXPECT_EQ(folder.substr(0, 3), "C:\\");
    EXPECT_EQ(folder.substr(folder.size() - expectedEnd.size()), expectedEnd);
    EXPECT_EQ(answer.at("exists"), "1");
}

} // namespace
} // namespace norva::testing
