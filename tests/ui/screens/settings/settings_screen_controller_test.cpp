/*
 * Tests the settings screen's controller without a window, against a whole app installation on its
 * own data folder. Most tests talk to a local reference server, while those that need no answer
 * use an unreachable address. Sign-in goes through the account sheet's controller, and the
 * settings controller is then expected to follow the account, sync, language, appearance and
 * reminder state by itself. Actions that finish later are awaited through signals or by polling,
 * and checks placed directly after a call look at the state in between.
 */
#include "l10n/app_localizations.h"
#include "reminders/reminder_rules.h"
#include "reminders/reminder_schedule_file.h"
#include "screens/settings/account_sheet.h"
#include "screens/settings/settings_screen.h"
#include "settings/device_settings.h"
#include "settings_installation.h"
#include "support/file_content.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "sync/auth_store.h"
#include "sync/secret_box_protector.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <optional>

namespace norva {
namespace {

using testing::runTask;
using testing::SettingsInstallation;
using testing::waitUntil;

// The first id is for a day stored before sign-up, which reaches the account. The second is for a
// day stored after the sign-up's sync has settled, which the server never gets.
const std::string syncedDay = "00000000-0000-4000-8000-0000000000d1";
const std::string localDay = "00000000-0000-4000-8000-0000000000d2";

class SettingsScreenControllerTest : public ::testing::Test {
protected:
    // Links the e-mail through the sheet's controller, giving the password twice as the form does.
    // The second wait matters: once the sync has settled, a day stored by the test is not picked
    // up by a sync still running from the sign-up.
    void signUp(SettingsInstallation& installation, const QString& email) {
        AccountSheetController link(installation.screens.get());
        link.submit(email, "long password", "long password");
        ASSERT_TRUE(waitUntil([&] { return installation.accounts()->view().isSignedIn(); }));
        ASSERT_TRUE(waitUntil([&] { return installation.syncSettled(); }));
    }

    // A fixture member, so each test starts its own server, and stopping it in one test does not
    // reach the others.
    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

TEST_F(SettingsScreenControllerTest, ShowsTheAccountAndLogsOutToANewGuest) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.screens.get());
    EXPECT_FALSE(settings.signedIn());
    // Stored before the sign-up, so the sync that signUp() waits for sends it to the account.
    phone.storeDay(syncedDay, "Synced");
    signUp(phone, "Leaving@Example.com");
    EXPECT_TRUE(settings.signedIn());
    EXPECT_EQ(settings.email(), "leaving@example.com");
    // Kept to show later that the guest is a new user and not the old account under another flag.
    const std::string accountId = phone.app.authStore().read()->user.id;
    phone.storeDay(localDay, "Never synced");

    // The spy is connected before logout(), and its wait() needs the signal to come after the
    // call. Until then the controller is busy and still shows the account as signed in.
    QSignalSpy signedOut(&settings, &SettingsScreenController::signedOut);
    settings.logout();
    EXPECT_TRUE(settings.accountBusy());
    EXPECT_TRUE(settings.signedIn());
    ASSERT_TRUE(signedOut.wait());
    EXPECT_FALSE(settings.accountBusy());
    EXPECT_FALSE(settings.signedIn());
    const auto guest = phone.app.authStore().read();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->user.isGuest);
    EXPECT_NE(guest->user.id, accountId);

    // The new guest's first sync takes its (empty) snapshot: the account's
    // days leave the device, the day it never sent stays.
    ASSERT_TRUE(waitUntil([&] { return phone.sync()->view().kind == SyncViewKind::idle; }));
    EXPECT_TRUE(phone.hasLiveDay(localDay));
    EXPECT_FALSE(phone.hasLiveDay(syncedDay));
    EXPECT_EQ(settings.syncButtonText(), "Sync now");
}

TEST_F(SettingsScreenControllerTest, LogsOutWithTheServerDown) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.screens.get());
    signUp(phone, "offline@example.com");
    phone.storeDay(localDay, "Never synced");
    // Stopped after the sign-up's sync, so only the log-out meets the missing server.
    server.stop();

    QSignalSpy signedOut(&settings, &SettingsScreenController::signedOut);
    settings.logout();
    ASSERT_TRUE(signedOut.wait());
    EXPECT_FALSE(settings.signedIn());
    // No session is left at all, not even a guest's, unlike a log-out that reaches the server.
    EXPECT_EQ(phone.app.authStore().read(), std::nullopt);
    // No guest could be registered, so no sync starts: the status is the
    // first one again.
    EXPECT_EQ(phone.sync()->view().kind, SyncViewKind::offline);
    EXPECT_EQ(settings.offlineLine(), "Offline \u2014 showing local data");
    // The sign-up did sync, so the empty text shows that the log-out also resets the time of the
    // last sync.
    EXPECT_EQ(settings.lastSynced(), "");
    EXPECT_TRUE(phone.hasLiveDay(localDay));
}

TEST_F(SettingsScreenControllerTest, FollowsTheSyncStatus) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.screens.get());
    EXPECT_EQ(settings.syncButtonText(), "Sync now");
    EXPECT_TRUE(settings.syncButtonEnabled());
    // Before the first sync the offline line is already there, while the button still offers a
    // plain "Sync now".
    EXPECT_NE(settings.offlineLine(), "");

    // The result is kept in a variable while the sync runs. The two checks below come before the
    // test waits, so they see the sync under way.
    auto running = settings.retry();
    EXPECT_EQ(settings.syncButtonText(), "Syncing\u2026");
    EXPECT_FALSE(settings.syncButtonEnabled());
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(settings.offlineLine(), "");
    EXPECT_TRUE(settings.lastSynced().startsWith("Last synced "));

    server.stop();
    // runTask() returns once the retry has finished, so the failed state can be checked without
    // polling.
    runTask(phone.sync()->retry());
    EXPECT_EQ(settings.syncButtonText(), "Couldn\u2019t sync \u2014 tap to retry");
    EXPECT_TRUE(settings.syncButtonEnabled());
    // A failed sync keeps the time of the last good one.
    EXPECT_TRUE(settings.lastSynced().startsWith("Last synced "));
}

TEST_F(SettingsScreenControllerTest, NamesTheServerAndTheVersion) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.screens.get());
    EXPECT_EQ(settings.syncServerLine(), QString::fromStdString("Sync server " + server.baseUrl()));
    EXPECT_EQ(settings.versionLine(), QStringLiteral("Version " NORVA_APP_VERSION));
}

TEST_F(SettingsScreenControllerTest, ShowsTheChosenLanguageAndAppearance) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.screens.get());
    EXPECT_EQ(settings.language(), "system");
    EXPECT_EQ(settings.appearance(), "system");
    // Counts one signal per choice: one for the language and one for the appearance make 2.
    QSignalSpy changes(&settings, &SettingsScreenController::choicesChanged);
    runTask(phone.container().read(languageProvider)->setOverride(LanguageOverride::en));
    runTask(phone.container().read(appearanceProvider)->setAppearance(AppearanceMode::dark));
    EXPECT_EQ(settings.language(), "en");
    EXPECT_EQ(settings.appearance(), "dark");
    EXPECT_EQ(changes.count(), 2);

    // A choice that cannot be stored leaves the shown one as it was.
    phone.app.database().execute("PRAGMA query_only = ON");
    // With query_only on, SQLite refuses writes, so storing the choice throws and runTask() passes
    // the exception on to the test.
    EXPECT_ANY_THROW(
        runTask(phone.container().read(appearanceProvider)->setAppearance(AppearanceMode::light)));
    EXPECT_EQ(settings.appearance(), "dark");
}

// The account sheets one after another: what each button opens, and what
// follows each way a sheet ends.
TEST(SettingsAccountSheetsTest, EachSheetLeadsToItsNoticeOrTheNextSheet) {
    using Mode = AccountSheetController::Mode;
    using Result = AccountSheetController::Result;
    // One action and what has to follow it. A null notice or an empty nextSheet means that no such
    // signal may come, and nextEmail is read only when a next sheet is expected.
    struct Step {
        const char* name;
        std::function<void(SettingsScreenController&)> act;
        const char* notice;
        std::optional<Mode> nextSheet;
        const char* nextEmail;
    };
    // Builds an action that reports a sheet as ended. It captures by value, since the returned
    // function runs after this call is over.
    const auto ended = [](Result result, const char* email) {
        return [=](SettingsScreenController& settings) {
            settings.accountSheetEnded(result, email);
        };
    };
    const Step steps[] = {
        {"link button", [](auto& settings) { settings.openLinkSheet(); }, nullptr, Mode::Link, ""},
        // Without a sign-in to renew, the log-in starts empty.
        {"log-in button", [](auto& settings) { settings.openLoginSheet(); }, nullptr, Mode::Login,
         ""},
        {"linked", ended(Result::Linked, ""), "Email linked", std::nullopt, nullptr},
        {"logged in", ended(Result::LoggedIn, ""), "Signed in", std::nullopt, nullptr},
        {"to log-in", ended(Result::OpenLogin, "taken@example.com"), nullptr, Mode::Login,
         "taken@example.com"},
        {"to link", ended(Result::OpenLink, "new@example.com"), nullptr, Mode::Link,
         "new@example.com"},
    };
    SettingsInstallation phone(testing::unreachableSyncServer);
    // The installation is shared, but each step gets its own controller and spies, so every count
    // starts at zero.
    for (const Step& step : steps) {
        SettingsScreenController settings(phone.screens.get());
        QSignalSpy notices(&settings, &SettingsScreenController::notice);
        QSignalSpy sheets(&settings, &SettingsScreenController::accountSheetRequested);
        step.act(settings);
        // The counts are asserted before the arguments are read, so at(0) is reached only when a
        // signal is there.
        ASSERT_EQ(notices.count(), step.notice ? 1 : 0) << step.name;
        ASSERT_EQ(sheets.count(), step.nextSheet ? 1 : 0) << step.name;
        if (step.notice) {
            EXPECT_EQ(notices.at(0).at(0).toString(), step.notice) << step.name;
        }
        if (step.nextSheet) {
            EXPECT_EQ(sheets.at(0).at(0).value<Mode>(), *step.nextSheet) << step.name;
            EXPECT_EQ(sheets.at(0).at(1).toString(), step.nextEmail) << step.name;
        }
    }
}

TEST_F(SettingsScreenControllerTest, AnUnreadableSessionAsksForALogInThatMendsIt) {
    SettingsInstallation phone(server.baseUrl());
    signUp(phone, "renew@example.com");
    // The tokens no longer open: sealed under a key this device does not have.
    SecretBoxProtector otherKey(SecretKey{7});
    // Reads the session with the app's own key and writes it back to the same database under the
    // other key, so the row exists but the app can no longer open it.
    SqliteAuthStore(phone.app.database(), otherKey).write(*phone.app.authStore().read());
    SettingsScreenController settings(phone.screens.get());
    // Nothing is noticed yet: it is the sync below, which needs the tokens, that brings the notice
    // up.
    EXPECT_EQ(settings.renewalNotice(), "");
    runTask(phone.sync()->retry());
    EXPECT_EQ(settings.renewalNotice(), "Sign-in needs renewing \u2014 log in again");

    // Started again on the same folder, the app knows it before any sync.
    engine::InProcessMessenger messenger;
    AppServices restarted(
        testing::appStartOptionsIn(phone.folder, messenger.appSide(), server.baseUrl()));
    testing::FixedScreenContext restartedScreens(restarted.container(), CivilDate::today());
    SettingsScreenController afterRestart(restartedScreens.get());
    EXPECT_EQ(afterRestart.renewalNotice(), "Sign-in needs renewing \u2014 log in again");
    EXPECT_FALSE(afterRestart.signedIn());
    EXPECT_EQ(afterRestart.renewalEmail(), "renew@example.com");
    QSignalSpy sheets(&afterRestart, &SettingsScreenController::accountSheetRequested);
    // The sheet is requested with the renewal e-mail, where a log-in with nothing to renew starts
    // with an empty one.
    afterRestart.openLoginSheet();
    ASSERT_EQ(sheets.count(), 1);
    EXPECT_EQ(sheets.at(0).at(0).value<AccountSheetController::Mode>(),
              AccountSheetController::Mode::Login);
    EXPECT_EQ(sheets.at(0).at(1).toString(), "renew@example.com");

    AccountSheetController login(restartedScreens.get());
    login.setMode(AccountSheetController::Mode::Login);
    login.submit("renew@example.com", "long password", {});
    // Waits for the end of the submission whatever its result. The checks below tell that it
    // succeeded and that the settings controller followed.
    ASSERT_TRUE(waitUntil([&] { return !login.submitting(); }));
    EXPECT_TRUE(afterRestart.signedIn());
    EXPECT_EQ(afterRestart.renewalNotice(), "");
    EXPECT_EQ(afterRestart.renewalEmail(), "");
    // A completed sync shows that the renewed session works with the server.
    ASSERT_TRUE(waitUntil([&] {
        return restarted.container().read(syncControllerProvider)->view().kind ==
               SyncViewKind::idle;
    }));
}

} // namespace
} // namespace norva

namespace norva {
namespace {

TEST(SettingsScreenReminders, TurningRemindersOffOnThisDeviceEmptiesItsSchedule) {
    testing::SettingsInstallation phone(testing::unreachableSyncServer);
    // The day lies five days ahead and its reminder fires one day before, so it is due in four
    // days and still to come. The temporary ISO string lives until the end of this statement, long
    // enough for dayFields() to read its characters.
    EventFields fields = testing::dayFields(
        EventType::countdown,
        CivilDate::fromDayNumber(CivilDate::today().dayNumber() + 5).toIso().c_str(), "Exam",
        syncedDay);
    fields.reminder = withReminderRules(Json::object(), {.daysBefore = {1}});
    phone.app.events().upsert(Event(fields));
    SettingsScreenController settings(phone.screens.get());
    // Reads and decodes the schedule file anew on each call, so a poll sees what is on disk at
    // that moment.
    const auto scheduled = [&] {
        return decodeReminderSchedule(
                   testing::contentOf(phone.folder / "Norva" / reminderScheduleFileName))
            .reminders.size();
    };
    // The schedule is written after the request returns, so the file is read only once the app is
    // idle.
    phone.app.publisher().request(WidgetPublisher::Reason::daysChanged);
    ASSERT_TRUE(waitUntil([&] { return phone.app.idle(); }));
    EXPECT_TRUE(settings.remindersOn());
    EXPECT_EQ(scheduled(), 1U);

    QSignalSpy shown(&settings, &SettingsScreenController::choicesChanged);
    settings.setRemindersOn(false);
    EXPECT_FALSE(settings.remindersOn());
    EXPECT_EQ(shown.size(), 1);
    // Both conditions are polled together, as being idle alone does not show that the file was
    // rewritten.
    ASSERT_TRUE(waitUntil([&] { return phone.app.idle() && scheduled() == 0; }));
    // Kept for the next start.
    EXPECT_FALSE(phone.app.reminderSwitch().remindersOn());
}

} // namespace
} // namespace norva
