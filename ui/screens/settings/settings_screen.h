#pragma once

#include "days/subscription.h"
#include "screens/common/screen_controller.h"
#include "screens/settings/account_sheet.h"
#include "screens/settings/settings_status.h"
#include "sync/account_controller.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>

namespace norva {

class SyncController;

// What the settings screen shows, from the account view, the sync status
// and the language and appearance the user chose; and what its buttons do.
class SettingsScreenController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString email READ email NOTIFY accountChanged)
    // A log-out is under way.
    Q_PROPERTY(bool accountBusy READ accountBusy NOTIFY accountChanged)
    // The stored session's tokens cannot be opened: only a log-in (or a
    // log-out) goes on from there. Its text, or empty.
    Q_PROPERTY(QString renewalNotice READ renewalNotice NOTIFY accountChanged)
    // The e-mail of the account whose sign-in needs renewing, for the log-in
    // to start with; empty when it is not known.
    Q_PROPERTY(QString renewalEmail READ renewalEmail NOTIFY accountChanged)
    Q_PROPERTY(QString clockWarning READ clockWarning NOTIFY syncChanged)
    Q_PROPERTY(bool clockWarningTappable READ clockWarningTappable NOTIFY syncChanged)
    Q_PROPERTY(QString offlineLine READ offlineLine NOTIFY syncChanged)
    Q_PROPERTY(QString lastSynced READ lastSynced NOTIFY syncChanged)
    Q_PROPERTY(QString syncButtonText READ syncButtonText NOTIFY syncChanged)
    Q_PROPERTY(bool syncButtonEnabled READ syncButtonEnabled NOTIFY syncChanged)
    // "system", "zh-CN" or "en"; "system" while it is not read.
    Q_PROPERTY(QString language READ language NOTIFY choicesChanged)
    // "system", "light" or "dark"; "system" while it is not read.
    Q_PROPERTY(QString appearance READ appearance NOTIFY choicesChanged)
    // Whether this device shows reminders; on while it is not read.
    Q_PROPERTY(bool remindersOn READ remindersOn NOTIFY choicesChanged)
    Q_PROPERTY(QString syncServerLine READ syncServerLine NOTIFY languageChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY languageChanged)

public:
    // Made by QML without a context, it takes its engine's.
    explicit SettingsScreenController(const ScreenContext* context = nullptr,
                                      QObject* parent = nullptr);
    ~SettingsScreenController() override;

    bool signedIn() const { return m_account.isSignedIn(); }
    QString email() const;
    bool accountBusy() const { return m_account.busy; }
    QString renewalNotice() const;
    QString renewalEmail() const;
    QString clockWarning() const;
    bool clockWarningTappable() const;
    QString offlineLine() const;
    QString lastSynced() const;
    QString syncButtonText() const;
    bool syncButtonEnabled() const { return m_status.syncButtonEnabled; }
    QString language() const;
    QString appearance() const;
    bool remindersOn() const;
    QString syncServerLine() const;
    QString versionLine() const;

    // Stores the choice, then rewrites the reminder schedule through the
    // widgets' publication; a failed write keeps the shown choice.
    Q_INVOKABLE void setRemindersOn(bool on);

    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask retry();
    // Signs out; `signedOut` follows while the screen is still there.
    Q_INVOKABLE void logout();

    // The account sheets come one after another, each asked for by
    // `accountSheetRequested`: a link sheet, or a log-in sheet that starts
    // with the e-mail of a sign-in to renew.
    Q_INVOKABLE void openLinkSheet();
    Q_INVOKABLE void openLoginSheet();
    // A sheet ended with `result`: the notice of a success, or the sheet of
    // the other mode with the e-mail it carried over.
    Q_INVOKABLE void accountSheetEnded(AccountSheetController::Result result, const QString& email);

signals:
    void accountChanged();
    void syncChanged();
    void choicesChanged();
    void languageChanged();
    void signedOut();
    void accountSheetRequested(AccountSheetController::Mode mode, const QString& email);
    // A short message for the screen to show.
    void notice(const QString& text);

private:
    void start() override;
    void followControllers();
    void showAccount();
    void showSyncView();
    void showLanguage();
    bool renewing() const;

    std::shared_ptr<SyncController> m_sync;
    std::shared_ptr<AccountController> m_accounts;
    AccountView m_account;
    SettingsSyncStatus m_status;
    Subscription m_syncControllerSubscription;
    Subscription m_accountControllerSubscription;
    Subscription m_syncViewSubscription;
    Subscription m_accountViewSubscription;
    Subscription m_languageSubscription;
    Subscription m_appearanceSubscription;
};

} // namespace norva
