/*
 * Tests the controller behind the settings screen with real services and a reference server, from
 * signing up and logging out to sync status, language, appearance and a session that needs
 * renewing. Each test sets up its own installation, puts a controller on that installation's
 * container, changes state through the services or the controller, and reads the texts and flags
 * the screen would show. Much of the work finishes later, so the tests wait for a signal or a
 * condition before they check the outcome.
 */
#include "appearance.h"
#include "l10n/app_localizations.h"
#include "screens/account_sheet.h"
#include "screens/settings_installation.h"
#include "screens/settings_screen.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "sync/auth_store.h"
#include "sync/secret_box_protector.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace norva {
namespace {

using testing::runTask;
using testing::SettingsInstallation;
using testing::waitUntil;

// The first is stored before signing up and so gets synced; the second is stored afterwards and
// stays on the device alone.
const std::string syncedDay = "00000000-0000-4000-8000-0000000000d1";
const std::string localDay = "00000000-0000-4000-8000-0000000000d2";

class SettingsScreenControllerTest : public ::testing::Test {
protected:
    // Returns only once the sync that follows the sign-up has settled, so days stored earlier have
    // had their turn and later ones are not swept along. A failed ASSERT here leaves this helper
    // only; the calling test goes on.
    void signUp(SettingsInstallation& installation, const QString& email) {
        AccountSheetController link(installation.container(), texts);
        link.submit(email, "long password", "long password");
        ASSERT_TRUE(waitUntil([&] { return installation.accounts()->view().isSignedIn(); }));
        ASSERT_TRUE(waitUntil([&] { return installation.syncSettled(); }));
    }

    AppLocalizationsEn texts;
    // Belongs to the fixture, so each test has its own server and may stop it without disturbing
    // the others.
    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

TEST_F(SettingsScreenControllerTest, ShowsTheAccountAndLogsOutToANewGuest) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.container(), texts);
    EXPECT_FALSE(settings.signedIn());
    // Must come before signUp(), whose sync takes this day to the account; localDay is stored
    // after that sync for the opposite reason.
    phone.storeDay(syncedDay, "Synced");
    signUp(phone, "Leaving@Example.com");
    EXPECT_TRUE(settings.signedIn());
    EXPECT_EQ(settings.email(), "leaving@example.com");
    // Taken while still signed in, since the stored session is replaced at logout and the guest's
    // id has to be compared with it.
    const std::string accountId = phone.app.authStore().read()->user.id;
    phone.storeDay(localDay, "Never synced");

    // Created before logout() so the signal cannot be missed. Logging out only starts here: until
    // the signal comes the controller is busy and still shows the account.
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

// The server stops only after the sign-up has settled, so logging out is the first thing to meet
// it gone. The session is removed all the same, and the day that was never sent remains.
TEST_F(SettingsScreenControllerTest, LogsOutWithTheServerDown) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.container(), texts);
    signUp(phone, "offline@example.com");
    phone.storeDay(localDay, "Never synced");
    server.stop();

    QSignalSpy signedOut(&settings, &SettingsScreenController::signedOut);
    settings.logout();
    ASSERT_TRUE(signedOut.wait());
    EXPECT_FALSE(settings.signedIn());
    // Unlike a logout with the server up, no guest takes the account's place and the store is left
    // empty.
    EXPECT_EQ(phone.app.authStore().read(), std::nullopt);
    // No guest could be registered, so no sync starts: the status is the
    // first one again.
    EXPECT_EQ(phone.sync()->view().kind, SyncViewKind::offline);
    EXPECT_EQ(settings.offlineLine(), "Offline \u2014 showing local data");
    EXPECT_EQ(settings.lastSynced(), "");
    EXPECT_TRUE(phone.hasLiveDay(localDay));
}

// Walks the status through its stages: offline before any sync, syncing, done, and failed once the
// server is gone.
TEST_F(SettingsScreenControllerTest, FollowsTheSyncStatus) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.container(), texts);
    EXPECT_EQ(settings.syncButtonText(), "Sync now");
    EXPECT_TRUE(settings.syncButtonEnabled());
    EXPECT_NE(settings.offlineLine(), "");

    // The status has already changed when retry() returns, so the busy label and the disabled
    // button can be checked before any waiting.
    auto running = settings.retry();
    EXPECT_EQ(settings.syncButtonText(), "Syncing\u2026");
    EXPECT_FALSE(settings.syncButtonEnabled());
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(settings.offlineLine(), "");
    EXPECT_TRUE(settings.lastSynced().startsWith("Last synced "));

    server.stop();
    // The failed attempt changes the button's text but keeps the time of the earlier success, and
    // the button stays enabled for another try.
    runTask(phone.sync()->retry());
    EXPECT_EQ(settings.syncButtonText(), "Couldn\u2019t sync \u2014 tap to retry");
    EXPECT_TRUE(settings.syncButtonEnabled());
    EXPECT_TRUE(settings.lastSynced().startsWith("Last synced "));
}

TEST_F(SettingsScreenControllerTest, NamesTheServerAndTheVersion) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.container(), texts);
    EXPECT_EQ(settings.syncServerLine(), QString::fromStdString("Sync server " + server.baseUrl()));
    // The version is joined to the text at compile time, so NORVA_APP_VERSION has to be a string
    // literal.
    EXPECT_EQ(settings.versionLine(), QStringLiteral("Version " NORVA_APP_VERSION));
}

TEST_F(SettingsScreenControllerTest, ShowsTheChosenLanguageAndAppearance) {
    SettingsInstallation phone(server.baseUrl());
    SettingsScreenController settings(phone.container(), texts);
    EXPECT_EQ(settings.language(), "system");
    EXPECT_EQ(settings.appearance(), "system");
    // One signal is expected for each choice, hence a count of 2 after the language and the
    // appearance.
    QSignalSpy changes(&settings, &SettingsScreenController::choicesChanged);
    runTask(phone.container().read(languageProvider)->setOverride(LanguageOverride::en));
    runTask(phone.container().read(appearanceProvider)->setAppearance(AppearanceMode::dark));
    EXPECT_EQ(settings.language(), "en");
    EXPECT_EQ(settings.appearance(), "dark");
    EXPECT_EQ(changes.count(), 2);

    // A choice that cannot be stored leaves the shown one as it was.
    phone.app.database().execute("PRAGMA query_only = ON");
    // With query_only on, SQLite refuses writes, so storing fails and the error reaches the
    // caller. The controller must still say "dark", the last choice that was stored.
    EXPECT_ANY_THROW(
        runTask(phone.container().read(appearanceProvider)->setAppearance(AppearanceMode::light)));
    EXPECT_EQ(settings.appearance(), "dark");
}

// Follows one broken session from the running app through a restart to the login that replaces it.
TEST_F(SettingsScreenControllerTest, AnUnreadableSessionAsksForALogInThatMendsIt) {
    SettingsInstallation phone(server.baseUrl());
    signUp(phone, "renew@example.com");
    // The tokens no longer open: sealed under a key this device does not have.
    SecretBoxProtector otherKey(SecretKey{7});
    // Reads the session with the installation's own key and writes it back to the same database
    // under the other one, so the row is present but cannot be opened.
    SqliteAuthStore(phone.app.database(), otherKey).write(*phone.app.authStore().read());
    SettingsScreenController settings(phone.container(), texts);
    // The running app has not tried the stored tokens yet; the notice appears only after the retry
    // below needs them.
    EXPECT_EQ(settings.renewalNotice(), "");
    runTask(phone.sync()->retry());
    EXPECT_EQ(settings.renewalNotice(), "Sign-in needs renewing \u2014 log in again");

    // Started again on the same folder, the app knows it before any sync.
    engine::InProcessMessenger messenger;
    AppServices restarted(
        testing::appStartOptionsIn(phone.folder, messenger.appSide(), server.baseUrl()));
    SettingsScreenController afterRestart(restarted.container(), texts);
    EXPECT_EQ(afterRestart.renewalNotice(), "Sign-in needs renewing \u2014 log in again");
    EXPECT_FALSE(afterRestart.signedIn());
    EXPECT_EQ(afterRestart.renewalEmail(), "renew@example.com");

    // The login goes through the restarted services, while afterRestart only watches: its notice
    // and e-mail must clear without being told directly.
    AccountSheetController login(restarted.container(), texts);
    login.setMode(AccountSheetController::Mode::Login);
    login.submit("renew@example.com", "long password", {});
    ASSERT_TRUE(waitUntil([&] { return !login.submitting(); }));
    EXPECT_TRUE(afterRestart.signedIn());
    EXPECT_EQ(afterRestart.renewalNotice(), "");
    EXPECT_EQ(afterRestart.renewalEmail(), "");
    // Reaching idle shows that the renewed session works for a sync, not only that the login was
    // accepted.
    ASSERT_TRUE(waitUntil([&] {
        return restarted.container().read(syncControllerProvider)->view().kind ==
               SyncViewKind::idle;
    }));
}

} // namespace
} // namespace norva
