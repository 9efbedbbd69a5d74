/*
 * Uses the settings screen as a person does, with clicks and key presses in a real window, and
 * reads back what is shown, focused and told to a screen reader. A test starts the app against a
 * server, shows the screen, then opens an account sheet or presses a row. The server is the
 * reference server, a scripted one that holds its answers, or an unreachable address. Items are
 * found by object name, and whatever depends on an answer or an animation is polled.
 */
#include "services/providers.h"
#include "settings/device_settings.h"
#include "settings_installation.h"
#include "support/app_qml_window.h"
#include "support/qml_property.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"
#include "support/with_app_shortcuts.h"
#include "sync/auth_store.h"
#include "sync/secret_box_protector.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlProperty>
#include <QTest>
#include <memory>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::waitUntil;

constexpr QSize windowSize(480, 900);

using testing::property;

// Whether a node of the accessibility tree under `node` names, describes
// or holds `words`, as a screen reader would read them out.
bool treeSays(QAccessibleInterface* node, const QString& words) {
    // A null node says nothing. The walk can start from one when the window has no accessibility
    // interface, and a negative check then passes without having looked at anything.
    if (node == nullptr) {
        return false;
    }
    // Null for nodes that hold no text, so the full content is compared only where there is some.
    QAccessibleTextInterface* text = node->textInterface();
    if (node->text(QAccessible::Name).contains(words) ||
        node->text(QAccessible::Description).contains(words) ||
        node->text(QAccessible::Value).contains(words) ||
        (text && text->text(0, text->characterCount()).contains(words))) {
        return true;
    }
    // Goes depth first and stops at the first match.
    for (int i = 0; i < node->childCount(); ++i) {
        if (treeSays(node->child(i), words)) {
            return true;
        }
    }
    return false;
}

// The settings screen in a window of its own, as the app shows it, with
// the user's mouse and keys.
class SettingsScreenTest : public ::testing::Test {
protected:
    // Has to run before any other helper, since they all go through `app`. It is no part of the
    // fixture's constructor because the tests choose the server and the language.
    void start(const std::string& syncServer, bool chinese = false) {
        app = std::make_unique<AppQmlWindow>(chinese, Brightness::light, syncServer);
    }
    void showSettings() {
        app->router().go("/settings");
        screen = app->showText(
            "import Norva\nSettingsScreen { route: ({ location: \"/settings\" }) }", windowSize);
    }

    // The open account sheet, a popup the screen made; none when there is
    // none.
    QObject* sheet() { return screen->findChild<QObject*>(QStringLiteral("account-sheet")); }

    QQuickItem* find(const char* name) { return app->find(name); }
    // False both for an item that is hidden and for one that was never made, so a negative check
    // accepts either.
    bool shown(const char* name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }
    QString text(const char* name) { return property(find(name), "text").toString(); }
    bool focused(const char* name) {
        QQuickItem* item = find(name);
        return item && item->hasActiveFocus();
    }

    void click(const char* name) {
        // Laid out as drawn: a change of language moves what is below it.
        app->waitForFrame();
        QQuickItem* item = find(name);
        ASSERT_NE(item, nullptr) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(&app->window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    }
    // Each character as a key press to the window, as typing gives it.
    void type(const std::string& keys) {
        // Sends one key press per byte, which suits the plain ASCII text that the tests type.
        for (const char key : keys) {
            QTest::keyClick(&app->window(), key);
        }
    }
    void press(Qt::Key key) { QTest::keyClick(&app->window(), key); }

    // A sheet has opened and settled, its first field focused.
    void waitForSheet(const char* focusedField) {
        // Existing is not enough: a popup's `opened` turns true only once its opening transition
        // is over, and keys typed before the field has focus would go elsewhere. When one sheet
        // replaces another, the focused field also tells the new sheet from the old.
        ASSERT_TRUE(waitUntil([&] {
            QObject* open = sheet();
            return open && property(open, "opened").toBool() && focused(focusedField);
        })) << focusedField;
    }
    // Fills a link sheet field by field, each Return moving on, the last
    // one submitting.
    void typeLinkForm(const std::string& email, const std::string& password) {
        // Starts typing without a click, so the e-mail field must already have the focus, as
        // waitForSheet("account-email-field") ensures.
        type(email);
        press(Qt::Key_Return);
        EXPECT_TRUE(focused("account-password-field"));
        type(password);
        press(Qt::Key_Return);
        EXPECT_TRUE(focused("account-confirm-field"));
        type(password);
        press(Qt::Key_Return);
    }
    void waitForNotice(const QString& message) {
        // Needs the bar to be open and to carry this very message, so neither an earlier notice
        // still on show nor a message left in a closed bar ends the wait.
        ASSERT_TRUE(waitUntil([&] {
            QObject* bar = screen->findChild<QObject*>(QStringLiteral("settings-snack-bar"));
            return bar && property(bar, "opened").toBool() &&
                   property(bar, "message").toString() == message;
        })) << message.toStdString();
    }
    // Reads `visible`, which is already true while the sheet is opening and stays true until it
    // has closed, unlike the `opened` that waitForSheet() needs.
    bool sheetOpen() {
        QObject* open = sheet();
        return open && property(open, "visible").toBool();
    }

    // Null until start() has run.
    std::unique_ptr<AppQmlWindow> app;
    QQuickItem* screen = nullptr;
};

class SettingsScreenServerTest : public SettingsScreenTest {
protected:
    // The server is a member of this class and so is running before this body asks for its
    // address. At the end it is destroyed before the base class's window.
    SettingsScreenServerTest() { start(server.baseUrl()); }

    // Another device links `email` first.
    void registerElsewhere(const char* email) {
        // A second installation with its own data folder, gone when the function returns. Its sync
        // is awaited first, so it is not torn down in the middle of one.
        testing::SettingsInstallation other(server.baseUrl());
        ASSERT_EQ(testing::runTask(other.accounts()->link(email, "long password")), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return other.syncSettled(); }));
    }

    bool syncIdle() {
        return app->services().container().read(syncControllerProvider)->view().kind ==
               SyncViewKind::idle;
    }

    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

TEST_F(SettingsScreenServerTest, LinksAnEmailFromTheKeyboard) {
    showSettings();
    EXPECT_TRUE(shown("settings-link-email"));
    EXPECT_FALSE(shown("settings-logout"));
    click("settings-link-email");
    // The sheet opens with the first field focused, so typeLinkForm() can begin at once.
    waitForSheet("account-email-field");
    EXPECT_EQ(property(sheet(), "title"), "Link email");

    typeLinkForm("Sam@Example.com", "long password");

    waitForNotice("Email linked");
    // The sheet is gone by the time the notice is up, so this needs no wait.
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(text("settings-account-email"), "sam@example.com");
    EXPECT_EQ(text("settings-account-line"), "Signed in \u2014 sync across devices");
    EXPECT_TRUE(shown("settings-logout"));
    EXPECT_FALSE(shown("settings-link-email"));
    // The sync that follows the linking has to end before the log-out is tried.
    ASSERT_TRUE(waitUntil([&] { return syncIdle(); }));

    // Log out: the button waits for the log-out, then the guest is back.
    click("settings-logout");
    // Checked straight after the click, while the log-out is still under way.
    EXPECT_FALSE(find("settings-logout")->isEnabled());
    waitForNotice("Signed out");
    EXPECT_TRUE(shown("settings-link-email"));
    EXPECT_EQ(text("settings-account-line"),
              "You\u2019re a guest. Link an email to sync across devices.");
    ASSERT_TRUE(waitUntil([&] { return syncIdle(); }));
}

TEST_F(SettingsScreenServerTest, ARegisteredEmailCarriesOverIntoALogIn) {
    registerElsewhere("taken@example.com");
    showSettings();
    click("settings-link-email");
    waitForSheet("account-email-field");
    // Another spelling of the address registered above: the capital letter makes no new account,
    // and the log-in sheet later shows it in lower case.
    type("Taken@example.com");
    press(Qt::Key_Return);
    type("long password");
    // Tab makes one stop between the password and the confirm field, so it takes two presses where
    // Return takes one.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("long password");
    press(Qt::Key_Return);

    ASSERT_TRUE(waitUntil([&] { return shown("account-auth-banner"); }));
    EXPECT_TRUE(property(find("account-auth-banner"), "message")
                    .toString()
                    .startsWith("This email is already registered."));
    // For this refusal the submit button gives way to two choices, another e-mail or a log-in,
    // since submitting the same form again would not help.
    EXPECT_FALSE(shown("account-submit"));
    EXPECT_TRUE(shown("account-use-another-email"));
    click("account-go-login");

    // The e-mail is carried over, so the new sheet puts the focus on the password, which is not
    // carried over.
    waitForSheet("account-password-field");
    EXPECT_EQ(property(sheet(), "title"), "Log in");
    EXPECT_EQ(text("account-email-field"), "taken@example.com");
    EXPECT_EQ(text("account-password-field"), "");
    EXPECT_FALSE(shown("account-confirm-field"));
    type("long password");
    press(Qt::Key_Return);
    waitForNotice("Signed in");
    EXPECT_EQ(text("settings-account-email"), "taken@example.com");
    ASSERT_TRUE(waitUntil([&] { return syncIdle(); }));
}

// A submission the sheet cannot complete, with what the user typed.
struct RefusalCase {
    const char* name;
    // The e-mail is registered with another password first.
    bool registered;
    // The server is stopped after the app has started with its address, so the submission itself
    // fails.
    bool serverDown;
    // Also decides which form is filled in: the link button means e-mail, password and
    // confirmation, the other one e-mail and password.
    const char* openButton;
    const char* banner;
    // Where the keys go once the banner shows.
    const char* focusedField;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) {
    *out << refusal.name;
}

class SettingsScreenRefusalTest : public SettingsScreenServerTest,
                                  public ::testing::WithParamInterface<RefusalCase> {};

// The sheet stays with what was typed and says why; typing again clears
// the banner, and cancelling ends the sheet with no notice and the typed
// password gone with it.
TEST_P(SettingsScreenRefusalTest, KeepsTheSheetAndSaysWhyUntilTheInputChanges) {
    const RefusalCase& refusal = GetParam();
    if (refusal.registered) {
        // Registers the address with "long password", while the form below is given "not it at
        // all".
        registerElsewhere("owner@example.com");
    }
    if (refusal.serverDown) {
        server.stop();
    }
    // Made a std::string so that the characters are compared and not the two pointers.
    const bool linking = std::string(refusal.openButton) == "settings-link-email";
    showSettings();
    click(refusal.openButton);
    waitForSheet("account-email-field");
    // The note belongs to the log-in sheet alone.
    EXPECT_EQ(shown("account-login-note"), !linking);
    if (linking) {
        typeLinkForm("owner@example.com", "not it at all");
    } else {
        type("owner@example.com");
        press(Qt::Key_Return);
        type("not it at all");
        press(Qt::Key_Return);
    }

    ASSERT_TRUE(waitUntil([&] { return shown("account-auth-banner"); }));
    EXPECT_EQ(property(find("account-auth-banner"), "message"), refusal.banner);
    EXPECT_TRUE(sheetOpen());
    EXPECT_TRUE(shown("account-submit"));
    EXPECT_EQ(text("account-email-field"), "owner@example.com");
    EXPECT_EQ(text("account-password-field"), "not it at all");
    // A screen reader tells what the password fields are for, never what
    // they hold.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&app->window());
    // Shows first that the walk reaches the password field's label. Without it, the check below
    // would also pass on an empty tree.
    EXPECT_TRUE(treeSays(tree, "Password"));
    EXPECT_FALSE(treeSays(tree, "not it at all"));
    QAccessibleInterface* secret = QAccessible::queryAccessibleInterface(
        find("account-password-field")->findChild<QQuickItem*>("text-field-secret"));
    ASSERT_NE(secret, nullptr);
    EXPECT_TRUE(secret->state().passwordEdit);
    EXPECT_TRUE(focused(refusal.focusedField));
    // Goes into whichever field has the focus; one more character is enough to take the banner
    // away.
    type("x");
    EXPECT_FALSE(shown("account-auth-banner"));

    click("account-cancel");
    // Waits for the sheet object to be gone and not merely hidden, because a hidden sheet would
    // still hold the typed password.
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
    EXPECT_FALSE(
        property(screen->findChild<QObject*>(QStringLiteral("settings-snack-bar")), "opened")
            .toBool());
}

// The expected focus is the last field of each form: the password for the log-in, the confirmation
// for linking. The names become part of the test names, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SettingsScreenRefusalTest,
    ::testing::Values(RefusalCase{"WrongPassword", true, false, "settings-log-in",
                                  "Incorrect email or password", "account-password-field"},
                      RefusalCase{"ServerDown", false, true, "settings-link-email",
                                  "Network error \u2014 try again", "account-confirm-field"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsScreenServerTest, NoAccountSwitchesToALinkSheetWithTheEmail) {
    showSettings();
    click("settings-log-in");
    waitForSheet("account-email-field");
    // Typed with leading spaces and capitals; the link sheet receives it trimmed and in lower
    // case.
    type("  New@Example.com");
    click("account-open-link");
    waitForSheet("account-password-field");
    EXPECT_EQ(property(sheet(), "title"), "Link email");
    EXPECT_EQ(text("account-email-field"), "new@example.com");
    EXPECT_TRUE(shown("account-confirm-field"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }));
}

TEST_F(SettingsScreenTest, AnEmptyLinkFormShowsEveryIssue) {
    start(testing::unreachableSyncServer);
    showSettings();
    click("settings-link-email");
    waitForSheet("account-email-field");
    // Moves the focus off the e-mail field, so that finding it there after the submit shows that
    // the form went back to the first field with an issue.
    press(Qt::Key_Tab);
    EXPECT_TRUE(focused("account-password-field"));
    click("account-submit");
    EXPECT_EQ(property(find("account-email-field"), "errorText"), "Enter an email");
    EXPECT_EQ(property(find("account-password-field"), "errorText"), "Enter a password");
    EXPECT_EQ(property(find("account-confirm-field"), "errorText"), "Confirm your password");
    EXPECT_TRUE(focused("account-email-field"));
}

TEST_F(SettingsScreenTest, WhileSubmittingTheSheetShowsProgressAndTakesNoOtherPress) {
    testing::ScriptedHttpServer slow;
    // Every request is held until release(), which keeps the sheet in its submitting state for as
    // long as the checks take.
    slow.holdWhen([](const testing::RecordedRequest&) { return true; });
    slow.respond({.status = 503, .body = R"({"error":{"code":"unavailable","message":"later"}})"});
    start(slow.baseUrl());
    showSettings();
    click("settings-log-in");
    waitForSheet("account-email-field");
    type("sam@example.com");
    press(Qt::Key_Return);
    type("long password");
    press(Qt::Key_Return);
    // Once the request has arrived, the log-in is surely under way and waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return slow.heldCount() == 1; }));
    EXPECT_TRUE(shown("account-submit-progress"));
    EXPECT_FALSE(find("account-submit")->isEnabled());
    EXPECT_FALSE(find("account-cancel")->isEnabled());
    EXPECT_FALSE(find("account-open-link")->isEnabled());
    slow.release();
    // The released answer is a 503, so the log-in fails: the banner comes up and the sheet can be
    // used again.
    ASSERT_TRUE(waitUntil([&] { return shown("account-auth-banner"); }));
    EXPECT_FALSE(shown("account-submit-progress"));
    EXPECT_TRUE(find("account-submit")->isEnabled());
}

TEST_F(SettingsScreenTest, WhileSyncingTheButtonWaitsAndTheLastSyncHides) {
    testing::ScriptedHttpServer slow;
    slow.holdWhen([](const testing::RecordedRequest&) { return true; });
    slow.respond({.status = 503, .body = R"({"error":{"code":"unavailable","message":"later"}})"});
    start(slow.baseUrl());
    showSettings();
    EXPECT_EQ(text("settings-sync-button"), "Sync now");
    EXPECT_TRUE(shown("settings-offline"));
    click("settings-sync-button");
    // Read without a wait, as the button changes within the click. The held request then keeps it
    // that way until release().
    EXPECT_EQ(text("settings-sync-button"), "Syncing\u2026");
    EXPECT_FALSE(find("settings-sync-button")->isEnabled());
    EXPECT_FALSE(shown("settings-offline"));
    ASSERT_TRUE(waitUntil([&] { return slow.heldCount() == 1; }));
    slow.release();
    ASSERT_TRUE(waitUntil(
        [&] { return text("settings-sync-button") == "Couldn\u2019t sync \u2014 tap to retry"; }));
    EXPECT_TRUE(find("settings-sync-button")->isEnabled());
}

TEST_F(SettingsScreenServerTest, AnUnreadableSignInOffersALogInAndALogOut) {
    // Links through the account controller and not the sheet, since only the resulting session
    // matters here.
    testing::runTask(app->services()
                         .container()
                         .read(accountControllerProvider)
                         ->link("renew@example.com", "long password"));
    // The session is replaced below, so no sync may still be using it.
    ASSERT_TRUE(waitUntil([&] { return syncIdle(); }));
    AppServices& services = app->services();
    // Sealed under a key this device does not have.
    SecretBoxProtector otherKey(SecretKey{7});
    SqliteAuthStore(services.database(), otherKey).write(*services.authStore().read());
    showSettings();
    // The screen does not know of the unreadable session until a sync tries to use it.
    click("settings-sync-button");
    ASSERT_TRUE(waitUntil([&] { return shown("settings-renewal-notice"); }));
    EXPECT_EQ(property(find("settings-renewal-notice"), "message"),
              "Sign-in needs renewing \u2014 log in again");
    // Without a readable session the screen neither treats the user as a guest who could link an
    // e-mail nor shows an account, but logging out stays possible.
    EXPECT_FALSE(shown("settings-link-email"));
    EXPECT_FALSE(shown("settings-account-email"));
    EXPECT_TRUE(shown("settings-logout"));

    // The log-in starts with the account's e-mail.
    click("settings-log-in");
    // With the e-mail filled in, the focus starts on the password field.
    waitForSheet("account-password-field");
    EXPECT_EQ(text("account-email-field"), "renew@example.com");
    type("long password");
    press(Qt::Key_Return);
    waitForNotice("Signed in");
    EXPECT_FALSE(shown("settings-renewal-notice"));
    EXPECT_EQ(text("settings-account-email"), "renew@example.com");
    ASSERT_TRUE(waitUntil([&] { return syncIdle(); }));
}

TEST_F(SettingsScreenServerTest, APullOrF5Syncs) {
    // The refresh key is the app's.
    app->router().go("/settings");
    app->showText(
        testing::withAppShortcuts("SettingsScreen", R"(route: ({ location: "/settings" }))"),
        windowSize);
    EXPECT_TRUE(shown("settings-offline"));
    press(Qt::Key_F5);
    // The time of the last sync appears only after one has succeeded, so the checks below need no
    // further wait.
    ASSERT_TRUE(waitUntil([&] { return shown("settings-last-synced"); }));
    EXPECT_FALSE(shown("settings-offline"));
    EXPECT_TRUE(syncIdle());
}

TEST_F(SettingsScreenTest, SwitchesLanguageAndAppearanceAtOnce) {
    // The app starts in Chinese, so choosing "system" further down brings the Chinese texts back.
    start(testing::unreachableSyncServer, true);
    showSettings();
    EXPECT_EQ(property(find("scaffold-title"), "text"), "设置");
    click("segment-en");
    // No wait after the click: the texts already on screen change in place, without the screen
    // being made anew.
    EXPECT_EQ(property(find("scaffold-title"), "text"), "Settings");
    EXPECT_EQ(text("settings-sync-button"), "Sync now");
    EXPECT_TRUE(property(find("segment-en"), "chosen").toBool());
    click("segment-system");
    EXPECT_EQ(property(find("scaffold-title"), "text"), "设置");
    EXPECT_EQ(text("settings-sync-button"), "立即同步");

    click("segment-dark");
    EXPECT_TRUE(property(find("segment-dark"), "chosen").toBool());
    // What the provider shows and what the settings store are two values, and the click has to
    // change both.
    EXPECT_EQ(app->services().container().read(appearanceProvider)->shown(), AppearanceMode::dark);
    EXPECT_EQ(app->services().settings().appearance(), AppearanceMode::dark);
}

TEST_F(SettingsScreenTest, RowsLeadToTheCategoriesAndHome) {
    start(testing::unreachableSyncServer);
    showSettings();
    click("settings-manage-categories");
    // Only the router's location moves. The window goes on showing the settings screen it was
    // given, so its other rows can still be used.
    EXPECT_EQ(app->router().current().location, "/categories");
    // Focused as if by Tab, then activated with Return, which covers the row's keyboard use where
    // the one above was clicked.
    find("settings-pick-a-day")->forceActiveFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(app->router().current().location, "/");
    EXPECT_EQ(text("settings-version"), "Version " NORVA_APP_VERSION);
    EXPECT_EQ(text("settings-sync-server"),
              QString("Sync server ") + testing::unreachableSyncServer);
}

} // namespace
} // namespace norva
