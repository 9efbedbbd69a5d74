/*
 * Starts coroutines in the background and follows how each one ends. A recoverable failure goes to
 * the caller's sink and to the log as a warning, while a fault of the program ends the process
 * with a message. The failures are thrown after a wait on a timer, when the starting call has
 * already returned, so no caller could catch them. BackgroundTasks is the owner that waits in its
 * destructor for what it started.
 */
#include "days/errors.h"
#include "services/app_log.h"
#include "services/background_tasks.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>
#include <SQLiteCpp/Exception.h>
#include <chrono>
#include <functional>
#include <optional>

namespace norva {
namespace {

using namespace std::chrono_literals;

using Failure = std::function<void()>;

// Fails the way `failure` does after a turn of the event loop, as a task
// that waits on the network does.
QCoro::Task<void> failingLater(Failure failure) {
    // The failure is a parameter by value, so it is kept in the coroutine's frame and is still
    // there after the wait.
    QTimer timer;
    timer.start(1ms);
    co_await timer;
    failure();
}

// A way to fail and the text it is reported with.
struct FailureCase {
    const char* name;
    Failure failure;
    // For a recoverable failure this is the whole text of the exception; for a fault of the
    // program it is a pattern to find in the error output.
    const char* message;
};

class RecoverableFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecoverableFailureTest, ReachesTheSinkAndTheLog) {
    testing::TempFolder folder;
    // Made before the task starts, because the warning reaches this file only while the log
    // exists.
    const AppLog log(folder / "norva.log");
    std::optional<std::string> told;
    startInBackground(failingLater(GetParam().failure), "Renaming the category",
                      [&](const std::exception& failure) { told = failure.what(); });
    // Runs the event loop until the sink is called. It has to be an ASSERT, since the next line
    // reads the optional.
    ASSERT_TRUE(testing::waitUntil([&] { return told.has_value(); }));
    EXPECT_EQ(*told, GetParam().message);
    EXPECT_NE(
        testing::contentOf(log.file())
            .find(std::string("warning: Renaming the category failed: ") + GetParam().message),
        std::string::npos);
}

// The sink gets what() unchanged. SyncException builds its own from three parts: 0, internal and
// Connection refused become SyncException(0 internal: Connection refused).
INSTANTIATE_TEST_SUITE_P(
    EachKind, RecoverableFailureTest,
    ::testing::Values(FailureCase{"File", [] { throw IoError("The file cannot be written"); },
                                  "The file cannot be written"},
                      FailureCase{"Format", [] { throw FormatError("Not a date"); }, "Not a date"},
                      FailureCase{"Sync",
                                  [] { throw SyncException(0, "internal", "Connection refused"); },
                                  "SyncException(0 internal: Connection refused)"},
                      FailureCase{"Database", [] { throw SQLite::Exception("disk I/O error"); },
                                  "disk I/O error"}),
    [](const auto& info) { return std::string(info.param.name); });

class ProgrammingErrorDeathTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProgrammingErrorDeathTest, EndsTheAppWithItsMessage) {
    // The threadsafe style starts the test program anew for the child process, since a plain fork
    // would take only the calling thread along.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The failure comes a turn of the event loop later, so the statement has to keep the loop
    // running. Its condition never holds: if the app survives, the wait ends at its limit and the
    // death test fails.
    EXPECT_DEATH(
        {
            startInBackground(failingLater(GetParam().failure), "Deleting the day");
            testing::waitUntil([] { return false; }, 2000);
        },
        GetParam().message);
}

// A standard exception outside the recoverable kinds, such as out_of_range, counts as a fault too.
// The thrown int carries no text, so its message ends after the word program.
INSTANTIATE_TEST_SUITE_P(
    EachKind, ProgrammingErrorDeathTest,
    ::testing::Values(
        FailureCase{"InvalidArgument", [] { throw InvalidArgument("No such day", "clientId"); },
                    "Deleting the day failed with a fault of the program: No such day"},
        FailureCase{"State", [] { throw StateError("The container ended"); },
                    "Deleting the day failed with a fault of the program: The container ended"},
        FailureCase{"OtherStandard", [] { throw std::out_of_range("vector"); },
                    "Deleting the day failed with a fault of the program: vector"},
        FailureCase{"NotStandard", [] { throw 7; },
                    "Deleting the day failed with a fault of the program"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackgroundTasksTest, AwaitsEveryTaskItStarted) {
    int ended = 0;
    // The capture lives in the lambda object and not in the coroutines' frames, so the lambda must
    // outlive both tasks. It is declared outside the inner scope for that reason.
    auto endingLater = [&ended]() -> QCoro::Task<void> {
        QTimer timer;
        timer.start(1ms);
        co_await timer;
        ++ended;
    };
    {
        BackgroundTasks tasks;
        tasks.start(endingLater(), "Waiting");
        tasks.start(endingLater(), "Waiting");
        // The event loop has not run since the tasks started, so both still wait on their timers.
        EXPECT_FALSE(tasks.idle());
    }
    // Nothing in the scope above runs the loop, so only the destructor of tasks can have waited
    // for both.
    EXPECT_EQ(ended, 2);
}

} // namespace
} // namespace norva
