/*
 * Takes the typed e-mail and password through local checks, then hands them to the account
 * controller in a coroutine and turns its answer into a banner, a field issue or the end of the
 * sheet. The state is a few members that the text getters translate on each read, so the methods
 * change them first and then emit `changed`. While a request is out, `m_submitting` holds back a
 * second submission and the ways to another sheet. Ending takes two steps: finish() records the
 * outcome and emits `finished`, and closed() then emits `ended` with it.
 */
#include "screens/settings/account_sheet.h"

#include "l10n/app_localizations.h"
#include "services/providers.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <memory>
#include <utility>

namespace norva {

namespace {

using Mode = AccountSheetController::Mode;

// Holds the account controller until the action ends, even when the
// provider makes a new one meanwhile.
QCoro::Task<std::optional<AccountFailureKind>>
runAccountAction(std::shared_ptr<AccountController> accounts, Mode mode, std::string email,
                 std::string password) {
    if (mode == Mode::Link) {
        // The strings are parameters by value, so the coroutine's frame owns them until the answer
        // comes; references could dangle once submit() has returned.
        co_return co_await accounts->link(std::move(email), std::move(password));
    }
    co_return co_await accounts->login(std::move(email), std::move(password));
}

// Gives `empty` its own text and lets any other issue of the field share the second one. For the
// e-mail, `invalid` gives "Enter a valid email"; without an issue the text is empty.
QString issueText(const AppLocalizations& texts, const std::optional<AccountFieldIssue>& issue,
                  const char* empty, const char* emptyChinese, const char* other,
                  const char* otherChinese) {
    if (!issue) {
        return {};
    }
    return QString::fromStdString(*issue == AccountFieldIssue::empty
                                      ? texts.pick(empty, emptyChinese)
                                      : texts.pick(other, otherChinese));
}

// Puts typed text into the same form as `m_conflictEmail`, so that the two can be compared
// directly.
std::string normalizedText(const QString& typed) {
    return normalizeAccountEmail(typed.toStdString());
}

} // namespace

AccountSheetController::AccountSheetController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void AccountSheetController::start() {
    // The getters pick their language when they are read, so announcing a change is enough to have
    // them shown in the new one.
    connect(&context().language, &ShownLanguage::changed, this, &AccountSheetController::changed);
}

void AccountSheetController::setMode(Mode mode) {
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged();
        // conflict() depends on the mode too, and it is announced by `changed`, not by
        // `modeChanged`.
        emit changed();
    }
}

QString AccountSheetController::emailError() const {
    return issueText(texts(), m_emailIssue, "Enter an email", "请填写邮箱", "Enter a valid email",
                     "邮箱格式不正确");
}

QString AccountSheetController::passwordError() const {
    return issueText(texts(), m_passwordIssue, "Enter a password", "请填写密码",
                     "Use at least 8 characters", "密码至少 8 位");
}

QString AccountSheetController::confirmError() const {
    return issueText(texts(), m_confirmIssue, "Confirm your password", "请再次输入密码",
                     "Passwords don\u2019t match", "两次密码不一致");
}

QString AccountSheetController::bannerText() const {
    std::string text;
    switch (m_banner) {
    case Banner::None:
        break;
    case Banner::AccountExists:
        text = texts().pick(
            "This email is already registered. Guest data will not merge into "
            "that account. Log in to it, or link a different email.",
            "该邮箱已注册。访客数据不会合并到已有账号。请登录该账号，或换一个邮箱绑定。");
        break;
    case Banner::InvalidCredentials:
        text = texts().pick("Incorrect email or password", "邮箱或密码不正确");
        break;
    case Banner::Network:
        text = texts().pick("Network error \u2014 try again", "网络异常，请重试");
        break;
    case Banner::SignInNeedsRenewing:
        text = texts().pick("Sign-in needs renewing \u2014 log in again", "登录已失效，请重新登录");
        break;
    }
    return QString::fromStdString(text);
}

// Holds in link mode only; a log-in may show the same banner without it. While it holds, submit()
// does nothing: a different e-mail, or useAnotherEmail(), has to end it first.
bool AccountSheetController::conflict() const {
    return m_mode == Mode::Link && m_banner == Banner::AccountExists && m_conflictEmail;
}

// A banner about the last attempt, which new input makes stale.
void AccountSheetController::clearTransientBanner() {
    // AccountExists is left out because it belongs to an address, not to the last attempt: a new
    // password does not make it stale. emailEdited() takes it down when the address changes.
    if (m_banner == Banner::Network || m_banner == Banner::InvalidCredentials ||
        m_banner == Banner::SignInNeedsRenewing) {
        m_banner = Banner::None;
    }
}

void AccountSheetController::emailEdited(const QString& text) {
    m_emailIssue.reset();
    clearTransientBanner();
    // Compared in normalized form, so an edit that still means the same address keeps the
    // conflict. Deleting a letter ends it, and typing that letter back does not restore it: the
    // next submission has to ask again.
    if (m_conflictEmail && normalizedText(text) != *m_conflictEmail) {
        m_conflictEmail.reset();
        if (m_banner == Banner::AccountExists) {
            m_banner = Banner::None;
        }
    }
    emit changed();
}

void AccountSheetController::secretEdited() {
    // Both go together, since the confirmation is checked against the password: an edit in either
    // field can settle a mismatch.
    m_passwordIssue.reset();
    m_confirmIssue.reset();
    clearTransientBanner();
    emit changed();
}

void AccountSheetController::submit(const QString& email, const QString& password,
                                    const QString& confirmation) {
    if (m_submitting || conflict()) {
        return;
    }
    std::string typedEmail = email.toStdString();
    std::string typedPassword = password.toStdString();
    // All the checks run before any of them stops the submission, so every wrong field shows its
    // message at once. With no e-mail and a short password both are marked, and the focus goes to
    // the e-mail, the first in order.
    m_emailIssue = accountEmailIssue(typedEmail);
    m_passwordIssue = accountPasswordIssue(typedPassword);
    m_confirmIssue = m_mode == Mode::Link
                         ? accountConfirmIssue(typedPassword, confirmation.toStdString())
                         : std::nullopt;
    if (m_emailIssue || m_passwordIssue || m_confirmIssue) {
        emit changed();
        emit focusRequested(m_emailIssue      ? Field::Email
                            : m_passwordIssue ? Field::Password
                                              : Field::Confirm);
        return;
    }
    // Set and announced before the action starts, so that another submit() meanwhile returns at
    // the top.
    m_submitting = true;
    if (m_banner != Banner::AccountExists) {
        m_banner = Banner::None;
    }
    emit changed();
    // The e-mail is copied because a refusal needs it again in applyFailure(); the password is
    // moved on, as nothing here uses it afterwards.
    auto action = runAccountAction(container().read(accountControllerProvider), m_mode, typedEmail,
                                   std::move(typedPassword));
    // Nothing comes back once the sheet is gone.
    QCoro::connect(std::move(action), this,
                   [this, typedEmail](const std::optional<AccountFailureKind>& failure) {
                       // The connection's context covers a destroyed controller; this covers one
                       // whose sheet was closed while the object still lives.
                       if (m_dismissed) {
                           return;
                       }
                       m_submitting = false;
                       // No failure kind means success.
                       if (!failure) {
                           emit changed();
                           finish(m_mode == Mode::Link ? Result::Linked : Result::LoggedIn, {});
                           return;
                       }
                       applyFailure(*failure, typedEmail);
                   });
}

// A refusal of the e-mail or password itself becomes the same field issue a local check would set,
// so it reads the same; other failures get a banner. Focus moves only where there is something to
// correct in a field.
void AccountSheetController::applyFailure(AccountFailureKind failure, const std::string& email) {
    std::optional<Field> focus;
    switch (failure) {
    case AccountFailureKind::accountExists:
        // Stored normalized, as emailEdited() compares it with normalized input.
        m_conflictEmail = normalizeAccountEmail(email);
        m_banner = Banner::AccountExists;
        break;
    case AccountFailureKind::invalidCredentials:
        m_banner = Banner::InvalidCredentials;
        focus = Field::Password;
        break;
    case AccountFailureKind::invalidEmail:
        m_emailIssue = AccountFieldIssue::invalid;
        m_banner = Banner::None;
        focus = Field::Email;
        break;
    case AccountFailureKind::weakPassword:
        m_passwordIssue = AccountFieldIssue::tooShort;
        m_banner = Banner::None;
        focus = Field::Password;
        break;
    case AccountFailureKind::network:
        m_banner = Banner::Network;
        break;
    case AccountFailureKind::signInNeedsRenewing:
        m_banner = Banner::SignInNeedsRenewing;
        break;
    }
    // Goes out before the focus request, so the message is already in place when the focus moves.
    emit changed();
    if (focus) {
        emit focusRequested(*focus);
    }
}

// Refused while a request is out, whose answer could otherwise finish the sheet a second time. The
// address that was refused wins over the one in the field.
void AccountSheetController::goLogin(const QString& email) {
    if (m_submitting) {
        return;
    }
    const std::string carried = m_conflictEmail ? *m_conflictEmail : normalizedText(email);
    finish(Result::OpenLogin, QString::fromStdString(carried));
}

void AccountSheetController::useAnotherEmail() {
    if (m_submitting) {
        return;
    }
    // The field's text is not held here; what is forgotten is what was found out about it.
    m_emailIssue.reset();
    m_conflictEmail.reset();
    m_banner = Banner::None;
    emit changed();
    emit focusRequested(Field::Email);
}

void AccountSheetController::openLink(const QString& email) {
    if (m_submitting) {
        return;
    }
    finish(Result::OpenLink, QString::fromStdString(normalizedText(email)));
}

void AccountSheetController::finish(Result result, const QString& email) {
    // Recorded before the signal: a handler may close the sheet at once, and closed() would take a
    // missing outcome for a dismissal.
    m_outcome = Outcome{result, email};
    emit finished(result, email);
}

void AccountSheetController::closed() {
    if (!m_outcome) {
        m_dismissed = true;
        return;
    }
    emit ended(m_outcome->result, m_outcome->email);
}

} // namespace norva
