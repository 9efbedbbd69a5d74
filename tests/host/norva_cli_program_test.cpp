/*
 * Runs the real norva and norva-cli as separate processes in one temporary home and checks that
 * what the tool writes gets through the running app to a reference server. A day is stored before
 * the app starts, and its arrival on the server shows that pushing works. Then the tool adds a
 * second day and runs its other commands, and the test waits for the second entity. Both programs
 * must get the same environment, as it leads them to the same database.
 */
#include "data/database.h"
#include "data/local_store.h"
#include "support/event_builder.h"
#include "support/own_home.h"
#include "support/reference_server.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <SQLiteCpp/SQLiteCpp.h>

namespace norva {
namespace {

// norva-cli on the database of a norva that is running, both in one home.
class NorvaCliBesideTheAppTest : public ::testing::Test {
protected:
    NorvaCliBesideTheAppTest() {
        // With no address in the environment, the programs are not pointed at the session bus of
        // whoever runs the tests.
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        norva.setProcessEnvironment(environment);
    }

    ~NorvaCliBesideTheAppTest() override {
        if (norva.state() != QProcess::NotRunning) {
            norva.kill();
            norva.waitForFinished();
        }
        // Comes after norva has ended, since a running norva could start further programs in this
        // runtime folder.
        testing::endProgramsOfRuntime(runtime);
    }

    struct Run {
        int code;
        QString out;
        QString err;
    };

    Run cli(const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QString::fromLatin1(NORVA_CLI_PATH), arguments);
        // A program that reads its input gets the end of it at once and cannot wait for someone to
        // type.
        program.closeWriteChannel();
        // ASSERT_TRUE would not compile here, as it returns without a value. After a timeout the
        // run goes on and the test is marked as failed.
        EXPECT_TRUE(program.waitForFinished(30000));
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

    int entitiesOnTheServer() const {
        // Opened anew on each call, so a poll sees the latest commit and holds no connection in
        // between. SQLiteCpp throws if the file or the table is missing, so the server must have
        // made both by then.
        SQLite::Database database((server.dataFolder() / "norva_sync.sqlite").string(),
                                  SQLite::OPEN_READONLY);
        return database.execAndGet("SELECT count(*) FROM entities").getInt();
    }

    // The order of these members counts: runtime and database are built from folder, and
    // environment from folder and runtime.
    testing::TempFolder folder;
    std::filesystem::path runtime = folder / "runtime";
    QProcessEnvironment environment = testing::ownHomeEnvironment(folder.path(), runtime);
    std::filesystem::path database = folder / "data" / "dev.norva" / "Norva" / "norva.sqlite";
    testing::ReferenceServer server;
    QProcess norva;
};

TEST_F(NorvaCliBesideTheAppTest, ItsWritesReachTheRunningAppWhichPushesThem) {
    {
        std::filesystem::create_directories(database.parent_path());
        // Lives only in this block, so the test's own connection is closed before the app opens
        // the same file.
        NorvaDatabase stored(database);
        SqliteEventRepository(stored).upsert(
            Event(testing::dayFields(EventType::countdown, "2031-05-01", "Trip to Lisbon")));
    }
    norva.start(QString::fromLatin1(NORVA_PROGRAM_PATH),
                {"--sync-server", QString::fromStdString(server.baseUrl())});
    ASSERT_TRUE(norva.waitForStarted());
    // Waiting for the first day makes sure that the app is up and pushing before the tool writes
    // beside it.
    ASSERT_TRUE(testing::waitUntil([&] { return entitiesOnTheServer() == 1; }, 30000))
        << norva.readAllStandardError().toStdString();

    const Run added = cli({"add", "--title", "Mum's birthday", "--date", "1960-03-31", "--kind",
                           "anniversary", "--every", "1", "--unit", "year"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // The list has to show both the day stored by the test and the one just added, so the tool
    // reads the same file the app uses.
    const Run listed = cli({"list", "--json"});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Mum's birthday") && listed.out.contains("Trip to Lisbon"))
        << listed.out.toStdString();
    const std::string backup = (folder / "days.json").string();
    EXPECT_EQ(cli({"backup", QString::fromStdString(backup)}).code, 0);
    // The backup was made a moment ago from the same database, so the restore brings in days that
    // are already there.
    EXPECT_EQ(cli({"restore", QString::fromStdString(backup), "--yes"}).code, 0);
    EXPECT_EQ(cli({"status"}).code, 0);

    // The app saw the commit of another process and sent the new day on.
    EXPECT_TRUE(testing::waitUntil([&] { return entitiesOnTheServer() == 2; }, 30000))
        << norva.readAllStandardError().toStdString();
    EXPECT_EQ(norva.state(), QProcess::Running);
}

} // namespace
} // namespace norva
