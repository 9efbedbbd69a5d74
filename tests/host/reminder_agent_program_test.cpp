/*
 * Runs the reminder agent, and once the whole norva, on a private session bus and reads from a
 * mock notification service's log what was shown. The bus must be up before the mock, and the mock
 * must own its name before a program starts, or a notice would find no receiver. The first test
 * writes schedules by hand and counts notices across several agent processes. The second lets
 * norva write the schedule, sends back a click and follows the link file by the kernel's events.
 */
#include "data/database.h"
#include "data/local_store.h"
#include "reminders/reminder_rules.h"
#include "reminders/reminder_schedule_file.h"
#include "support/event_builder.h"
#include "support/own_home.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sys/inotify.h>
#include <unistd.h>

namespace norva {
namespace {

// Used both for reminders made by hand and for the day stored in norva's database.
constexpr const char* dayId = "00000000-0000-4000-8000-0000000000e1";

// The reminder agent on a session bus of its own, with the notification
// service played by python3-dbusmock, which logs every call it takes; the
// programs' data, shared files and sockets in a temporary home.
class ReminderAgentProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        // The next line reads the address, so without output within 10 seconds the set-up stops
        // here.
        ASSERT_TRUE(bus.waitForReadyRead(10000)) << bus.readAllStandardError().toStdString();
        address = QString::fromLatin1(bus.readLine()).trimmed();

        environment = testing::ownHomeEnvironment(folder.path(), runtime);
        // Each program started with this environment talks to the private bus, so no notice
        // appears on the tester's desktop.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", address);

        notifications.setProcessEnvironment(environment);
        notifications.start("/usr/bin/python3", {"-m", "dbusmock", "--template",
                                                 "notification_daemon", "-l", path(callLog)});
        QDBusConnection connection = QDBusConnection::connectToBus(address, busName);
        // A started process does not own its name yet, so the bus is asked until it does.
        ASSERT_TRUE(testing::waitUntil([&] {
            return connection.interface()->isServiceRegistered(service).value();
        })) << notifications.readAllStandardError().toStdString();
    }

    void TearDown() override {
        // The first test never starts norva, hence the look at the state. The bus is killed last,
        // after the programs that use it.
        for (QProcess* program : {&norva, &notifications}) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished();
            }
        }
        // Ends the programs norva started itself, such as its agent, for which the fixture has no
        // process object.
        testing::endProgramsOfRuntime(runtime);
        // Frees the name, so that the next test connects to its own bus and does not get this
        // connection back.
        QDBusConnection::disconnectFromBus(busName);
        bus.kill();
        bus.waitForFinished();
    }

    static QString path(const std::filesystem::path& file) {
        return QString::fromStdString(file.string());
    }

    std::filesystem::path sharedFolder() const { return folder / "local" / "Norva"; }

    QString callsTaken() const {
        QFile log(path(callLog));
        // A log that does not exist yet reads as empty, so tests can poll from the start.
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    // The blanks on both sides make it count only where it stands as a word of its own.
    int notifyCalls() const { return static_cast<int>(callsTaken().count(" Notify ")); }

    // Today's reminder at the minute that has just begun: due at once.
    static ComingReminder dueNow(const std::string& title) {
        // The clock is read once, so date and minute belong together even around midnight. At
        // 09:41 the minute of the day is 9 * 60 + 41 = 581.
        const QDateTime now = QDateTime::currentDateTime();
        const CivilDate today(now.date().year(), now.date().month(), now.date().day());
        return ComingReminder{.key = {.dayId = dayId, .occurrence = today, .daysBefore = 0},
                              .date = today,
                              .minuteOfDay = now.time().hour() * 60 + now.time().minute(),
                              .title = title};
    }

    QProcess& startAgent(QProcess& agent) const {
        // The caller owns the process object; if the agent still runs when that goes out of scope,
        // QProcess kills it.
        agent.setProcessEnvironment(environment);
        agent.start(QString::fromLatin1(NORVA_REMINDER_AGENT_PATH), {});
        return agent;
    }

    const QString busName = QStringLiteral("reminder-agent-test");
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    testing::TempFolder folder;
    std::filesystem::path runtime = folder / "runtime";
    std::filesystem::path callLog = folder / "notifications.log";
    QString address;
    QProcessEnvironment environment;
    QProcess bus;
    QProcess notifications;
    QProcess norva;
};

TEST_F(ReminderAgentProgramTest, TheAgentAloneFiresADueReminderOnceAcrossItsStarts) {
    std::filesystem::create_directories(sharedFolder());
    const ReminderSchedule schedule{.language = "system", .reminders = {dueNow("Trip to Lisbon")}};
    // The stream is a temporary and closes at the end of this line, so the file is complete before
    // the agent starts.
    std::ofstream(sharedFolder() / reminderScheduleFileName) << encodeReminderSchedule(schedule);

    QProcess agent;
    startAgent(agent);
    ASSERT_TRUE(testing::waitUntil([&] { return notifyCalls() == 1; }))
        << agent.readAllStandardError().toStdString();
    const QString calls = callsTaken();
    // The values are the app name, 0 for a new notice that replaces none, the icon, the title and
    // the body. The text stops before the time of day, which differs from run to run.
    EXPECT_TRUE(calls.contains(R"("Norva" 0 "norva" "Trip to Lisbon" "Today · )"))
        << calls.toStdString();
    // An action is a pair of key and label. "default" is the key of a click on the notice itself,
    // and the second test sends it back.
    EXPECT_TRUE(calls.contains(R"(["default", "Open"])")) << calls.toStdString();
    // Notice and file are written separately, so one may be there before the other and the file is
    // waited for too.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return std::filesystem::exists(sharedFolder() / firedRemindersFileName); }));

    // A schedule written anew while it runs is taken at once.
    ComingReminder another = dueNow("Dentist");
    // Another day id gives another reminder. The first one stays in the list, so firing it again
    // would take the count beyond 2.
    another.key.dayId = "00000000-0000-4000-8000-0000000000e2";
    const ReminderSchedule more{.language = "system",
                                .reminders = {schedule.reminders[0], another}};
    const std::filesystem::path written = sharedFolder() / "schedule.tmp";
    std::ofstream(written) << encodeReminderSchedule(more);
    // A rename within one folder replaces the old file in one step, so the agent reads either the
    // old schedule or the new one and never half of it.
    std::filesystem::rename(written, sharedFolder() / reminderScheduleFileName);
    ASSERT_TRUE(testing::waitUntil([&] { return notifyCalls() == 2; }));
    EXPECT_TRUE(callsTaken().contains(R"("Dentist")"));

    // A second agent beside it ends at once; one started after it fires
    // nothing again.
    QProcess second;
    startAgent(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    agent.terminate();
    // The first agent has to be gone before the third starts, or the third would end merely
    // because another one runs.
    ASSERT_TRUE(agent.waitForFinished(10000));
    QProcess third;
    startAgent(third);
    EXPECT_TRUE(third.waitForFinished(10000)) << "an agent with nothing left to fire ends";
    // Counted after the third agent has ended, so a notice repeated by it would be in the log.
    EXPECT_EQ(notifyCalls(), 2);
}

TEST_F(ReminderAgentProgramTest, AClickOnTheNoticeOpensTheDayInTheRunningNorva) {
    // A day of the app whose reminder is due now.
    const ComingReminder due = dueNow("Graduation");
    const std::filesystem::path database = folder / "data" / "dev.norva" / "Norva" / "norva.sqlite";
    std::filesystem::create_directories(database.parent_path());
    {
        // Closed at the end of the block, before norva opens the file.
        NorvaDatabase store(database);
        EventFields fields =
            testing::dayFields(EventType::countdown, due.date.toIso().c_str(), "Graduation", dayId);
        // Puts the reminder on the day itself at the minute taken above, so it is due as soon as
        // norva plans it.
        fields.reminder =
            withReminderRules(Json::object(), {.daysBefore = {0}, .minuteOfDay = due.minuteOfDay});
        SqliteEventRepository(store).upsert(Event(fields));
    }
    // The app writes the schedule and starts the agent beside itself.
    norva.setProcessEnvironment(environment);
    norva.start(QString::fromLatin1(NORVA_PROGRAM_PATH), {"--sync-server", "http://127.0.0.1:9"});
    ASSERT_TRUE(testing::waitUntil([&] { return notifyCalls() == 1; }, 30000))
        << norva.readAllStandardError().toStdString();
    EXPECT_TRUE(callsTaken().contains(R"("Graduation" "Today · )")) << callsTaken().toStdString();

    // The link goes to the pending-route file and the running app takes it:
    // the kernel's queue of the folder's events tells both in their order
    // (the file is linked into place, or renamed over one there).
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    // inotify reports only what happens after the watch is set, so it has to stand before the
    // click is sent.
    inotify_add_watch(watch, sharedFolder().c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE);
    QDBusMessage click = QDBusMessage::createMethodCall(service, "/org/freedesktop/Notifications",
                                                        "org.freedesktop.DBus.Mock", "EmitSignal");
    // Tells the mock to emit a signal whose arguments are an unsigned number and a text, "us": the
    // id of the notice and the key of the action. The values travel as a list of variants, so each
    // is wrapped in a QDBusVariant.
    click << service << QStringLiteral("ActionInvoked") << QStringLiteral("us")
          << QVariantList{QVariant::fromValue(QDBusVariant(uint(1))),
                          QVariant::fromValue(QDBusVariant(QStringLiteral("default")))};
    const QDBusMessage sent = QDBusConnection::connectToBus(address, busName).call(click);
    // After an error reply no click has gone out, and waiting for the link would be pointless.
    ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();

    // Both flags live outside the poll, since writing and removal may arrive in different reads.
    bool written = false;
    bool taken = false;
    EXPECT_TRUE(testing::waitUntil(
        [&] {
            // The bytes are read as inotify_event below, so the buffer needs the alignment of that
            // type.
            alignas(inotify_event) char buffer[4096];
            // Returns as many whole events as fit, or -1 when none is waiting, as the descriptor
            // does not block. The loop is then skipped and the next poll tries again.
            const ssize_t length = read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events without a name have a len of 0. The name is padded with zero bytes, and
                // the string ends at the first of them.
                if (event->len && std::string(event->name) == "widget_pending_route.txt") {
                    written = written || (event->mask & (IN_CREATE | IN_MOVED_TO));
                    // A removal counts only after a writing was seen. If the file is written once
                    // more after that, the flag goes back to false until it is removed again.
                    taken = written && (event->mask & IN_DELETE);
                }
                // Events differ in length, so the step is the header plus the padded name. With a
                // header of 16 bytes and a len of 32, the next event begins 48 bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
            return taken;
        },
        15000))
        << norva.readAllStandardError().toStdString();
    close(watch);
    EXPECT_TRUE(written);
    // The click must have been taken by the norva that was already open, so that process has to be
    // alive still.
    EXPECT_EQ(norva.state(), QProcess::Running);
}

} // namespace
} // namespace norva
