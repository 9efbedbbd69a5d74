/*
 * Checks the controller of the sheet that links a guest to an e-mail address or logs in to an
 * account: its checks of the input, the errors and banners it makes of server answers, and the
 * result it reports. The Sheet helper records the controller's signals, so tests can compare what
 * was asked for and how it ended. Where two installations share one server, the first registers an
 * address and the second meets it as taken or logs in with it. Tests of failures use an
 * unreachable address, a stopped server or one that gives a fixed answer.
 */
#include "l10n/app_localizations.h"
#include "screens/settings/account_sheet.h"
#include "settings_installation.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {
namespace {

using Banner = AccountSheetController::Banner;
using Field = AccountSheetController::Field;
using Mode = AccountSheetController::Mode;
using Result = AccountSheetController::Result;
using testing::SettingsInstallation;
using testing::waitUntil;

const std::string dayId = "00000000-0000-4000-8000-0000000000d1";

// One sheet on an installation, with what it asked for and how it ended.
struct Sheet {
    // The handlers keep `this`, so a Sheet must stay where it was built. Each signal overwrites
    // what an earlier one left, so a test sees the last focus request and the last result.
    Sheet(SettingsInstallation& installation, Mode mode)
        : controller(installation.screens.get()) {
        controller.setMode(mode);
        QObject::connect(&controller, &AccountSheetController::focusRequested,
                         [this](Field field) { focus = field; });
        QObject::connect(&controller, &AccountSheetController::finished,
                         [this](Result result, const QString& email) {
                             ended = result;
                             carried = email;
                         });
        QObject::connect(&controller, &AccountSheetController::ended,
                         [this](Result result, const QString& email) {
                             endedAfterClosing = result;
                             carriedAfterClosing = email;
                         });
    }

    // Submits and waits until the answer is shown.
    void submit(const QString& email, const QString& password, const QString& confirmation = {}) {
        // Input that is refused on the spot never starts submitting, so the wait then ends at
        // once. A failed assertion leaves only this helper; the calling test goes on to its own
        // checks.
        controller.submit(email, password, confirmation);
        ASSERT_TRUE(waitUntil([this] { return !controller.submitting(); }));
    }

    AccountSheetController controller;
    // Empty until the controller asks for a focus, which lets a test show that no field was
    // blamed.
    std::optional<Field> focus;
    // Set by `finished`, while the sheet is still open; the second pair is set by `ended`, which
    // comes after closed().
    std::optional<Result> ended;
    QString carried;
    std::optional<Result> endedAfterClosing;
    QString carriedAfterClosing;
};

class AccountSheetControllerTest : public ::testing::Test {
protected:
    // `installation`'s guest becomes an account of `email`.
    void signUp(SettingsInstallation& installation, const QString& email) {
        // Waiting for the sync lets the days stored before the link reach the server, so that
        // another installation can fetch them after its log-in.
        Sheet link(installation, Mode::Link);
        link.submit(email, "long password", "long password");
        ASSERT_EQ(link.ended, Result::Linked);
        ASSERT_TRUE(waitUntil([&] { return installation.syncSettled(); }));
    }

    // gtest builds the fixture anew for each test, so stopping the server in one test does not
    // touch the others.
    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

// The error members hold the expected text, with "" for no issue. `focus` is the first field with
// an issue, in the order e-mail, password, confirmation.
struct InputCase {
    const char* name;
    Mode mode;
    const char* email;
    const char* password;
    const char* confirmation;
    const char* emailError;
    const char* passwordError;
    const char* confirmError;
    Field focus;
};

// gtest finds this overload by the argument's type and prints the case's name in a failure, not
// its bytes.
void PrintTo(const InputCase& input, std::ostream* out) {
    *out << input.name;
}

class AccountSheetInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(AccountSheetInputTest, ShowsEveryIssueAtOnceAndFocusesTheFirst) {
    const InputCase& input = GetParam();
    SettingsInstallation offline(testing::unreachableSyncServer);
    Sheet sheet(offline, input.mode);
    // Calls the controller and not the waiting helper, so the next line shows that refused input
    // does not start a submission at all.
    sheet.controller.submit(input.email, input.password, input.confirmation);
    EXPECT_FALSE(sheet.controller.submitting());
    EXPECT_EQ(sheet.controller.emailError(), input.emailError);
    EXPECT_EQ(sheet.controller.passwordError(), input.passwordError);
    EXPECT_EQ(sheet.controller.confirmError(), input.confirmError);
    EXPECT_EQ(sheet.focus, input.focus);
    EXPECT_EQ(sheet.ended, std::nullopt);

    // Typing a secret clears both secret issues; the e-mail's stays.
    sheet.controller.secretEdited();
    EXPECT_EQ(sheet.controller.passwordError(), "");
    EXPECT_EQ(sheet.controller.confirmError(), "");
    EXPECT_EQ(sheet.controller.emailError(), input.emailError);
    // "x" is no valid address either, yet the issue goes: editing only clears, and the input is
    // checked again at the next submit.
    sheet.controller.emailEdited("x");
    EXPECT_EQ(sheet.controller.emailError(), "");
}

// "a@b" is enough of an address, so in the second case seven characters, one short of eight, are
// the only issue. The mismatch differs in the last digit alone. At log-in the confirmation is not
// checked, so an empty one gives no error.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AccountSheetInputTest,
    ::testing::Values(InputCase{"EmptyLinkForm", Mode::Link, "", "", "", "Enter an email",
                                "Enter a password", "Confirm your password", Field::Email},
                      InputCase{"SevenCharacters", Mode::Link, "a@b", "1234567", "1234567", "",
                                "Use at least 8 characters", "", Field::Password},
                      InputCase{"NoAtSign", Mode::Link, " sam.example.com ", "12345678", "12345678",
                                "Enter a valid email", "", "", Field::Email},
                      InputCase{"Mismatch", Mode::Link, "sam@example.com", "12345678", "12345679",
                                "", "", "Passwords don\u2019t match", Field::Confirm},
                      InputCase{"LogInHasNoConfirmation", Mode::Login, "two", "", "",
                                "Enter a valid email", "Enter a password", "", Field::Email}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountSheetControllerTest, EightCharactersAreEnoughToLink) {
    SettingsInstallation phone(server.baseUrl());
    Sheet link(phone, Mode::Link);
    link.submit("  Eight@Example.com ", "12345678", "12345678");
    EXPECT_EQ(link.ended, Result::Linked);
    EXPECT_EQ(phone.accounts()->view().email, "eight@example.com");
    EXPECT_FALSE(phone.app.authStore().read()->user.isGuest);
    EXPECT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
}

TEST_F(AccountSheetControllerTest, ARegisteredEmailLeadsToALogInThatBringsItsDays) {
    SettingsInstallation first(server.baseUrl());
    // Stored while the first installation is still a guest, so the day has to go up with the link
    // before the second can receive it.
    first.storeDay(dayId, "Launch");
    signUp(first, "taken@example.com");

    SettingsInstallation second(server.baseUrl());
    Sheet link(second, Mode::Link);
    link.submit("Taken@Example.com", "long password", "long password");
    EXPECT_EQ(link.controller.banner(), Banner::AccountExists);
    EXPECT_EQ(link.controller.bannerText(),
              "This email is already registered. Guest data will not merge into that account. "
              "Log in to it, or link a different email.");
    EXPECT_TRUE(link.controller.conflict());
    EXPECT_EQ(link.ended, std::nullopt);
    // In conflict, submitting again does nothing.
    link.controller.submit("taken@example.com", "long password", "long password");
    EXPECT_FALSE(link.controller.submitting());

    // The same address in other letters is still the registered one.
    link.controller.emailEdited(" TAKEN@example.com");
    EXPECT_TRUE(link.controller.conflict());
    link.controller.goLogin(" TAKEN@example.com");
    EXPECT_EQ(link.ended, Result::OpenLogin);
    EXPECT_EQ(link.carried, "taken@example.com");

    Sheet login(second, Mode::Login);
    // The log-in sheet starts from the address the link sheet handed over, already trimmed and in
    // small letters.
    login.submit(link.carried, "long password");
    EXPECT_EQ(login.ended, Result::LoggedIn);
    EXPECT_EQ(second.accounts()->view().email, "taken@example.com");
    // A successful log-in does not yet mean that the days have arrived; they come with the sync
    // that follows.
    ASSERT_TRUE(waitUntil([&] { return second.syncSettled(); }));
    EXPECT_EQ(second.sync()->view().kind, SyncViewKind::idle);
    EXPECT_TRUE(second.hasLiveDay(dayId));
}

TEST_F(AccountSheetControllerTest, AnotherAddressEndsTheConflict) {
    SettingsInstallation first(server.baseUrl());
    signUp(first, "used@example.com");
    SettingsInstallation second(server.baseUrl());
    Sheet link(second, Mode::Link);
    link.submit("used@example.com", "long password", "long password");
    ASSERT_TRUE(link.controller.conflict());

    // There are two ways out of a conflict, typing a different address or calling
    // useAnotherEmail(), so the sheet is brought into conflict twice.
    link.controller.emailEdited("used2@example.com");
    EXPECT_FALSE(link.controller.conflict());
    EXPECT_EQ(link.controller.banner(), Banner::None);

    link.submit("used@example.com", "long password", "long password");
    ASSERT_TRUE(link.controller.conflict());
    link.controller.useAnotherEmail();
    EXPECT_FALSE(link.controller.conflict());
    EXPECT_EQ(link.focus, Field::Email);
    // The same sheet can still link after two refusals, so a conflict must not use up the guest
    // session.
    link.submit("free@example.com", "long password", "long password");
    EXPECT_EQ(link.ended, Result::Linked);
    EXPECT_TRUE(waitUntil([&] { return second.syncSettled(); }));
}

TEST_F(AccountSheetControllerTest, AWrongPasswordAsksForItAgain) {
    SettingsInstallation first(server.baseUrl());
    signUp(first, "owner@example.com");
    SettingsInstallation second(server.baseUrl());
    // Runs a sync to its end first, so that a stored guest session is there to read. Its user id
    // is compared again later, to show that the failed log-in did not replace the guest.
    testing::runTask(second.sync()->retry());
    const std::string guestId = second.app.authStore().read()->user.id;

    Sheet login(second, Mode::Login);
    login.submit("owner@example.com", "not the password");
    EXPECT_EQ(login.controller.banner(), Banner::InvalidCredentials);
    EXPECT_EQ(login.controller.bannerText(), "Incorrect email or password");
    // The server does not say which of the two was wrong; the sheet asks for the password.
    EXPECT_EQ(login.focus, Field::Password);
    EXPECT_EQ(login.ended, std::nullopt);
    EXPECT_FALSE(second.accounts()->view().isSignedIn());
    EXPECT_EQ(second.app.authStore().read()->user.id, guestId);

    // A changed password makes the refusal out of date, so editing it takes the banner away before
    // any new submit.
    login.controller.secretEdited();
    EXPECT_EQ(login.controller.banner(), Banner::None);
}

TEST_F(AccountSheetControllerTest, NoAccountOpensALinkSheetWithTheTypedEmail) {
    SettingsInstallation phone(server.baseUrl());
    Sheet login(phone, Mode::Login);
    // Moving to the other sheet needs no answer from the server: the result is there when the call
    // returns, with the address trimmed and in small letters.
    login.controller.openLink("  New@Example.com ");
    EXPECT_EQ(login.ended, Result::OpenLink);
    EXPECT_EQ(login.carried, "new@example.com");
}

// A sheet tells the screen how it ended only once it has closed, and a
// sheet that closed without finishing tells nothing.
TEST(AccountSheetClosingTest, EndsAfterClosingWithWhatItFinishedWith) {
    // `act` has to finish its work before it returns, because nothing waits between it and
    // closed().
    struct Case {
        const char* name;
        Mode mode;
        std::function<void(AccountSheetController&)> act;
        std::optional<Result> ended;
        const char* carried;
    };
    // The last two cases do not finish: one does nothing and the other fails the check of its
    // input. Closing must then report no result and leave the address empty.
    const Case cases[] = {
        {"no account", Mode::Login, [](auto& sheet) { sheet.openLink(" New@Example.com "); },
         Result::OpenLink, "new@example.com"},
        {"to log-in", Mode::Link, [](auto& sheet) { sheet.goLogin("Sam@Example.com"); },
         Result::OpenLogin, "sam@example.com"},
        {"cancelled", Mode::Link, [](auto&) {}, std::nullopt, ""},
        {"refused input", Mode::Link, [](auto& sheet) { sheet.submit("", "", ""); }, std::nullopt,
         ""},
    };
    SettingsInstallation offline(testing::unreachableSyncServer);
    for (const Case& c : cases) {
        Sheet sheet(offline, c.mode);
        c.act(sheet.controller);
        // By now `finished` may have been sent, so this shows that the other signal is held back
        // until closed().
        EXPECT_EQ(sheet.endedAfterClosing, std::nullopt) << c.name;
        sheet.controller.closed();
        EXPECT_EQ(sheet.endedAfterClosing, c.ended) << c.name;
        EXPECT_EQ(sheet.carriedAfterClosing, c.carried) << c.name;
    }
}

// The server goes before the sheet is submitted: each action says so and
// changes nothing.
TEST_F(AccountSheetControllerTest, WithTheServerDownEachActionShowsANetworkError) {
    SettingsInstallation first(server.baseUrl());
    signUp(first, "known@example.com");
    SettingsInstallation second(server.baseUrl());
    // Done while the server still answers, so that the guest session and its id exist before the
    // actions that must leave them unchanged.
    testing::runTask(second.sync()->retry());
    const std::string guestId = second.app.authStore().read()->user.id;
    server.stop();

    Sheet link(second, Mode::Link);
    link.submit("fresh@example.com", "long password", "long password");
    EXPECT_EQ(link.controller.banner(), Banner::Network);
    EXPECT_EQ(link.controller.bannerText(), "Network error \u2014 try again");
    EXPECT_EQ(link.ended, std::nullopt);
    // No field is at fault when the network fails, so the focus is left alone.
    EXPECT_EQ(link.focus, std::nullopt);

    Sheet login(second, Mode::Login);
    // These are the right credentials for a registered account, so only the stopped server can be
    // the cause of the failure.
    login.submit("known@example.com", "long password");
    EXPECT_EQ(login.controller.banner(), Banner::Network);
    EXPECT_EQ(login.ended, std::nullopt);

    // The banner goes as soon as the input changes.
    login.controller.emailEdited("known@example.co");
    EXPECT_EQ(login.controller.banner(), Banner::None);
    EXPECT_FALSE(second.accounts()->view().isSignedIn());
    EXPECT_EQ(second.app.authStore().read()->user.id, guestId);
}

// A server answer the sheet turns into a field issue or a banner, from a
// server scripted to give it to every request.
struct AnswerCase {
    // The status, code and message make up the server's answer; the members after them are what
    // the sheet must show for it. An empty `focus` means that no field may be asked for.
    const char* name;
    Mode mode;
    int status;
    const char* code;
    const char* message;
    Banner banner;
    const char* emailError;
    const char* passwordError;
    std::optional<Field> focus;
    bool conflict;
};

void PrintTo(const AnswerCase& answer, std::ostream* out) {
    *out << answer.name;
}

class AccountSheetAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AccountSheetAnswerTest, ShowsWhatTheServerSaid) {
    const AnswerCase& answer = GetParam();
    testing::ScriptedHttpServer server;
    // Gives a body such as {"error":{"code":"bad_request","message":"password too weak"}}. The
    // texts are pasted in as they are, so a case must not contain quotes or backslashes.
    server.respond({.status = answer.status,
                    .body = std::string(R"({"error":{"code":")") + answer.code +
                            R"(","message":")" + answer.message + R"("}})"});
    SettingsInstallation phone(server.baseUrl());
    // Linking needs a session first: one that is stored already.
    phone.app.authStore().write(
        AuthSession{.user = {.id = "u", .isGuest = true},
                    .device = {.id = "d", .devicePublicId = "p", .platform = "windows"},
                    .tokens = {.accessToken = "a", .refreshToken = "r"}});
    Sheet sheet(phone, answer.mode);
    // This input passes the sheet's own checks in both modes, so an issue shown afterwards comes
    // from the answer.
    sheet.submit("sam@example.com", "long password", "long password");
    EXPECT_EQ(sheet.controller.banner(), answer.banner);
    EXPECT_EQ(sheet.controller.emailError(), answer.emailError);
    EXPECT_EQ(sheet.controller.passwordError(), answer.passwordError);
    EXPECT_EQ(sheet.focus, answer.focus);
    EXPECT_EQ(sheet.controller.conflict(), answer.conflict);
    EXPECT_EQ(sheet.ended, std::nullopt);
}

// The same taken address is no conflict at log-in, although the banner is the same; the conflict
// belongs to linking. The last answer mentions a password too, but with status 500 it must give
// the network banner, so the wording of a message alone may not choose the field.
INSTANTIATE_TEST_SUITE_P(
    Answers, AccountSheetAnswerTest,
    ::testing::Values(
        AnswerCase{"RegisteredAtLogInKeepsTheLogInButton", Mode::Login, 409, "account_exists",
                   "taken", Banner::AccountExists, "", "", std::nullopt, false},
        AnswerCase{"EmailRefused", Mode::Link, 422, "validation_failed", "Email is not valid",
                   Banner::None, "Enter a valid email", "", Field::Email, false},
        AnswerCase{"PasswordRefused", Mode::Login, 400, "bad_request", "password too weak",
                   Banner::None, "", "Use at least 8 characters", Field::Password, false},
        AnswerCase{"ServerFailure", Mode::Link, 500, "internal", "password store down",
                   Banner::Network, "", "", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every message the app logs while the sheet runs, through Qt's handler.
std::vector<std::string> logged;

// Qt takes a plain function pointer here, which cannot carry captures, so the messages go to a
// list at namespace scope.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged.push_back(message.toStdString());
}

TEST_F(AccountSheetControllerTest, NoPasswordReachesTheLog) {
    const char* const password = "p4ssw0rd-never-logged";
    logged.clear();
    // Installed before the first installation is built and put back after the block has destroyed
    // them all, so messages from start and shutdown are kept as well.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    {
        // Three paths handle a password here: a link that succeeds, a log-in that is refused and a
        // log-in without a server.
        SettingsInstallation first(server.baseUrl());
        Sheet link(first, Mode::Link);
        link.submit("logged@example.com", password, password);
        EXPECT_EQ(link.ended, Result::Linked);
        EXPECT_TRUE(waitUntil([&] { return first.syncSettled(); }));
        SettingsInstallation second(server.baseUrl());
        Sheet wrong(second, Mode::Login);
        // The wrong password begins with the right one, so the single search at the end finds
        // either of them in a message.
        wrong.submit("logged@example.com", QString(password) + "x");
        EXPECT_EQ(wrong.controller.banner(), Banner::InvalidCredentials);
        server.stop();
        Sheet offline(second, Mode::Login);
        offline.submit("logged@example.com", password);
        EXPECT_EQ(offline.controller.banner(), Banner::Network);
    }
    qInstallMessageHandler(previous);
    for (const std::string& message : logged) {
        EXPECT_EQ(message.find(password), std::string::npos) << message;
    }
}

TEST_F(AccountSheetControllerTest, ASheetClosedWhileSubmittingEndsWithNothing) {
    SettingsInstallation phone(server.baseUrl());
    Sheet link(phone, Mode::Link);
    // Not the waiting helper: the sheet has to be closed while the request is still under way.
    link.controller.submit("late@example.com", "long password", "long password");
    // If the answer were already in, the rest would test an ordinary finish, so the test stops
    // here in that case.
    ASSERT_TRUE(link.controller.submitting());
    link.controller.closed();
    // The link itself still goes through.
    ASSERT_TRUE(waitUntil([&] { return phone.accounts()->view().isSignedIn(); }));
    // The sheet stays silent in both signals even though the account was linked: closing it drops
    // the report, not the request.
    EXPECT_EQ(link.ended, std::nullopt);
    EXPECT_EQ(link.endedAfterClosing, std::nullopt);
    // Lets the sync that follows the link finish before the installation is destroyed.
    EXPECT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
}

} // namespace
} // namespace norva
