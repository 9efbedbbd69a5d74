/*
 * Sends messages through Qt's logging and straight to AppLog, then reads the files to see what
 * arrived. Secrets must be replaced before a line is stored, a full file must move to a second
 * name, and nested logs must hand Qt's messages over and back. A log takes those messages only
 * while it exists, so the scopes below decide which file a message reaches.
 */
#include "services/app_log.h"
#include "services/app_services.h"
#include "support/app_start_options.h"
#include "support/file_content.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <string>

namespace norva {
namespace {

struct SecretCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* message;
    const char* secret;
};

class LogSecretTest : public ::testing::TestWithParam<SecretCase> {};

// Through Qt's message handler into the file beside the database of a
// running app, as every message of the app goes.
TEST_P(LogSecretTest, KeepsTheLineButNotTheSecret) {
    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    {
        // The app ends with this scope, so the file is read after its log has stopped.
        AppServices app(testing::appStartOptionsIn(folder, messenger.appSide()));
        // The %s keeps a percent sign in a message from being read as a format.
        qWarning("%s", GetParam().message);
    }
    const std::string logged = testing::contentOf(folder / std::string(AppLog::fileName));
    // Shows that the line was logged at all; without this an empty file would pass the next check.
    EXPECT_NE(logged.find("[hidden]"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(GetParam().secret), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(
    EachForm, LogSecretTest,
    ::testing::Values(
        SecretCase{"BearerHeader", "Sending authorization: Bearer eyJhbGciOi.x-y_z failed",
                   "eyJhbGciOi"},
        SecretCase{"AccessToken", R"(Answer {"access_token": "at-31f9", "expires_in": 900})",
                   "at-31f9"},
        SecretCase{"RefreshToken", R"(Answer {"refresh_token":"rt-\"quoted\"-77"})", "rt-"},
        SecretCase{"Password", R"(Request {"email":"ann@example.com","password":"hunter2"})",
                   "hunter2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppLogTest, MovesAFullFileAsideSoTheTwoStayCapped) {
    testing::TempFolder folder;
    const AppLog log(folder / "norva.log");
    const QString line(1000, QLatin1Char('x'));
    // Three times the cap in text alone, so the file fills more than once.
    const std::uintmax_t lines = 3 * AppLog::maxFileBytes / 1000;
    for (std::uintmax_t n = 0; n < lines; ++n) {
        log.write(QtInfoMsg, line);
    }
    const auto size = [&](const char* name) {
        return std::filesystem::file_size(folder / name);
    };
    // A file may pass the cap by the line that fills it: 1000 characters and up to 100 bytes for
    // what the log adds around them.
    EXPECT_LE(size("norva.log"), AppLog::maxFileBytes + 1100);
    EXPECT_GE(size("norva.log.1"), AppLog::maxFileBytes);
    EXPECT_LE(size("norva.log.1"), AppLog::maxFileBytes + 1100);
}

TEST(AppLogTest, TheLatestLogTakesTheMessagesUntilItEnds) {
    testing::TempFolder folder;
    const AppLog first(folder / "first.log");
    {
        const AppLog second(folder / "second.log");
        qInfo("to the second");
    }
    // The second log is gone, so the first gets Qt's messages again.
    qInfo("to the first");
    EXPECT_NE(testing::contentOf(folder / "second.log").find("info: to the second"),
              std::string::npos);
    EXPECT_EQ(testing::contentOf(folder / "first.log").find("second"), std::string::npos);
    EXPECT_NE(testing::contentOf(folder / "first.log").find("info: to the first"),
              std::string::npos);
}

} // namespace
} // namespace norva
