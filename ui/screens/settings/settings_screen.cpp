/*
 * Follows the sync and account controllers and the chosen language and appearance, and offers them
 * to QML as plain strings and flags. The account view and the sync status are kept as copies,
 * refreshed by the show methods; the other getters read their provider on each call. Signals go
 * out by group, so a change has to emit each group whose text depends on it. start() has to run
 * before the getters that use `m_sync`, which is not checked for null. Account sheets are asked
 * for by signal, and their results come back through accountSheetEnded().
 */
#include "screens/settings/settings_screen.h"

#include "data/reminder_switch_store.h"
#include "days/preferences.h"
#include "l10n/app_localizations.h"
#include "services/providers.h"
#include "settings/device_settings.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"
#include "sync/coordinator.h"
#include "sync/sync_status.h"
#include "widgets/publisher.h"

#include <QCoroTask>
#include <exception>
#include <optional>
#include <utility>

namespace norva {

namespace {

// QML gets an empty string for a text that is missing.
QString textOf(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// Holds the account controller until the log-out ends, even when the
// provider makes a new one meanwhile.
QCoro::Task<void> logoutHeld(std::shared_ptr<AccountController> accounts) {
    co_await accounts->logout();
}

} // namespace

SettingsScreenController::SettingsScreenController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void SettingsScreenController::start() {
    // The language the texts are shown in, as against the choice followed below: this one needs
    // the texts made anew, the choice only a fresh read.
    connect(&context().language, &ShownLanguage::changed, this,
            &SettingsScreenController::showLanguage);
    m_languageSubscription = container().read(languageProvider)->onChange([this](const auto&) {
        emit choicesChanged();
    });
    m_appearanceSubscription = container().read(appearanceProvider)->onChange([this](const auto&) {
        emit choicesChanged();
    });
    // Listens to the provider, not just to its controller: when a new controller is made, the
    // screen has to move over to it. The callbacks capture `this`, so their subscriptions are held
    // as members.
    m_syncControllerSubscription = container().listen(
        syncControllerProvider, [this](const auto&, const auto&) { followControllers(); });
    m_accountControllerSubscription = container().listen(
        accountControllerProvider, [this](const auto&, const auto&) { followControllers(); });
    // Fills `m_sync` and `m_accounts` for the first time; the listeners above cover later changes.
    followControllers();
}

SettingsScreenController::~SettingsScreenController() = default;

// Serves a change of either provider by taking both controllers again, so the two members and
// their subscriptions stay in step.
void SettingsScreenController::followControllers() {
    m_sync = container().read(syncControllerProvider);
    m_accounts = container().read(accountControllerProvider);
    // Assigning replaces the subscription to the previous controller.
    m_syncViewSubscription = m_sync->onChange([this](const SyncView&) { showSyncView(); });
    m_accountViewSubscription = m_accounts->onChange([this](const AccountView&) { showAccount(); });
    // Shows the current views at once instead of waiting for the next change.
    showSyncView();
    showAccount();
}

// `m_status` holds finished texts, so it is built again in the new language. The account signal is
// needed for the renewal notice, and `languageChanged` for the server and version lines. The
// choices are left out: they are wire names, the same in any language.
void SettingsScreenController::showLanguage() {
    m_status = settingsSyncStatusFor(texts(), m_sync->view());
    emit syncChanged();
    emit accountChanged();
    emit languageChanged();
}

void SettingsScreenController::showAccount() {
    m_account = m_accounts->view();
    emit accountChanged();
}

void SettingsScreenController::showSyncView() {
    SettingsSyncStatus status = settingsSyncStatusFor(texts(), m_sync->view());
    // A sync view can change without changing any text or flag here; the sync properties are then
    // not announced again.
    if (status != m_status) {
        m_status = std::move(status);
        emit syncChanged();
    }
    // Whether the sign-in needs renewing follows the sync status as well.
    emit accountChanged();
}

// Relies on a signed-in view having an e-mail.
QString SettingsScreenController::email() const {
    return signedIn() ? QString::fromStdString(*m_account.email) : QString();
}

// Either source is enough: the account view, or a sync that ended in an error for this reason. The
// sync view's flag counts only together with the error kind.
bool SettingsScreenController::renewing() const {
    const SyncView& sync = m_sync->view();
    return m_account.signInNeedsRenewing ||
           (sync.kind == SyncViewKind::error && sync.signInNeedsRenewing);
}

QString SettingsScreenController::renewalNotice() const {
    if (!renewing()) {
        return {};
    }
    // A view made up for its text: the notice reads like the sync error even when only the account
    // view reported the problem.
    const SyncView renewal{.kind = SyncViewKind::error, .signInNeedsRenewing = true};
    return QString::fromStdString(syncErrorText(texts(), renewal));
}

// Comes from the stored user, not from the account view. It is empty when nothing needs renewing,
// when there is no coordinator, and for a guest or a user without an e-mail.
QString SettingsScreenController::renewalEmail() const {
    SyncCoordinator* coordinator = container().read(syncCoordinatorProvider);
    if (!renewing() || !coordinator) {
        return {};
    }
    try {
        const std::optional<AuthUser> user = coordinator->authStore().readUser();
        return user && user->email && !user->isGuest ? QString::fromStdString(*user->email)
                                                     : QString();
    } catch (const std::exception&) {
        // The log-in starts empty then.
        return {};
    }
}

QString SettingsScreenController::clockWarning() const {
    return m_status.clockWarning ? QString::fromStdString(m_status.clockWarning->message)
                                 : QString();
}

// The warning is checked first, as there is no flag to read without one.
bool SettingsScreenController::clockWarningTappable() const {
    return m_status.clockWarning && m_status.clockWarning->tappable;
}

QString SettingsScreenController::offlineLine() const {
    return textOf(m_status.offlineLine);
}

QString SettingsScreenController::lastSynced() const {
    return textOf(m_status.lastSynced);
}

QString SettingsScreenController::syncButtonText() const {
    return QString::fromStdString(m_status.syncButtonLabel);
}

// A fixed name rather than a translated one, read from the provider on each call; `choicesChanged`
// alone therefore brings it up to date.
QString SettingsScreenController::language() const {
    return QString::fromLatin1(wireName(container().read(languageProvider)->shown()));
}

QString SettingsScreenController::appearance() const {
    return QString::fromLatin1(wireName(container().read(appearanceProvider)->shown()));
}

// Both a missing switch and a failed read count as on; the failed read is logged as well.
bool SettingsScreenController::remindersOn() const {
    SqliteReminderSwitch* remindersSwitch = container().read(reminderSwitchProvider);
    try {
        return !remindersSwitch || remindersSwitch->remindersOn();
    } catch (const std::exception& error) {
        qWarning("Reading whether reminders are on failed: %s", error.what());
        return true;
    }
}

void SettingsScreenController::setRemindersOn(bool on) {
    SqliteReminderSwitch* remindersSwitch = container().read(reminderSwitchProvider);
    if (!remindersSwitch) {
        return;
    }
    // A failed write is logged and the rest still runs. The signal at the end makes QML read the
    // switch again: if turning it off could not be stored, remindersOn() still gives true and the
    // control goes back to on.
    try {
        remindersSwitch->setRemindersOn(on);
    } catch (const std::exception& error) {
        qWarning("Storing whether reminders are on failed: %s", error.what());
    }
    // Comes after the write, so that the publication can see the new value.
    if (WidgetPublisher* publisher = container().read(widgetPublisherProvider)) {
        publisher->request(WidgetPublisher::Reason::settingsChanged);
    }
    emit choicesChanged();
}

QString SettingsScreenController::syncServerLine() const {
    const std::string address = container().read(syncServerAddressProvider);
    // The qualified name is needed because this method hides the free function of the same name.
    // Without an address there is no line at all.
    return address.empty() ? QString()
                           : QString::fromStdString(norva::syncServerLine(texts(), address));
}

QString SettingsScreenController::versionLine() const {
    return QString::fromStdString(appVersionLine(texts()));
}

QCoro::QmlTask SettingsScreenController::retry() {
    return retrySync(container());
}

// Hands over its own share of the controller, since followControllers() may replace `m_accounts`
// before the log-out ends. Leaving the screen drops the signal, not the log-out.
void SettingsScreenController::logout() {
    // Told only while the screen is still there.
    QCoro::connect(logoutHeld(m_accounts), this, [this] { emit signedOut(); });
}

void SettingsScreenController::openLinkSheet() {
    emit accountSheetRequested(AccountSheetController::Mode::Link, {});
}

void SettingsScreenController::openLoginSheet() {
    // An ordinary log-in starts empty too, as renewalEmail() gives nothing unless a sign-in needs
    // renewing.
    emit accountSheetRequested(AccountSheetController::Mode::Login, renewalEmail());
}

void SettingsScreenController::accountSheetEnded(AccountSheetController::Result result,
                                                 const QString& email) {
    using Mode = AccountSheetController::Mode;
    using Result = AccountSheetController::Result;
    // A success ends the chain with a notice; the other results open the next sheet. A link
    // refused for a registered e-mail can thus come back as OpenLogin with that address, and the
    // log-in sheet it opens ends as LoggedIn with "Signed in".
    switch (result) {
    case Result::Linked:
        emit notice(QString::fromStdString(texts().pick("Email linked", "绑定成功")));
        break;
    case Result::LoggedIn:
        emit notice(QString::fromStdString(texts().pick("Signed in", "已登录")));
        break;
    case Result::OpenLogin:
        emit accountSheetRequested(Mode::Login, email);
        break;
    case Result::OpenLink:
        emit accountSheetRequested(Mode::Link, email);
        break;
    }
}

} // namespace norva
