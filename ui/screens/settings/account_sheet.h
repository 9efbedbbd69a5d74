#pragma once

#include "screens/common/screen_controller.h"
#include "sync/account_controller.h"
#include "wire/account_rules.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <optional>
#include <string>

namespace norva {

// The logic of one account sheet, in one mode for its whole life: the
// field issues, the banner, the conflict with a registered e-mail, the
// submission through the account controller and the result the sheet ends
// with. The typed password is handed over on submission and kept nowhere.
class AccountSheetController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // Set once, when the sheet is made.
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY changed)
    Q_PROPERTY(Banner banner READ banner NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    // A link refused for an e-mail that is registered: the sheet offers to
    // log in to it instead, or to use another e-mail.
    Q_PROPERTY(bool conflict READ conflict NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

public:
    enum class Mode { Link, Login };
    Q_ENUM(Mode)
    enum class Banner { None, AccountExists, InvalidCredentials, Network, SignInNeedsRenewing };
    Q_ENUM(Banner)
    enum class Field { Email, Password, Confirm };
    Q_ENUM(Field)
    // How the sheet ends; cancelling or dismissing it ends it with none.
    enum class Result { Linked, LoggedIn, OpenLogin, OpenLink };
    Q_ENUM(Result)

    // Made by QML without a context, it takes its engine's.
    explicit AccountSheetController(const ScreenContext* context = nullptr,
                                    QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString emailError() const;
    QString passwordError() const;
    QString confirmError() const;
    Banner banner() const { return m_banner; }
    QString bannerText() const;
    bool conflict() const;
    bool submitting() const { return m_submitting; }

    Q_INVOKABLE void emailEdited(const QString& text);
    // The password or its confirmation changed.
    Q_INVOKABLE void secretEdited();
    // Checks the input, then links or logs in with it; ends with `finished`
    // on success, else shows why and asks for the focus where it helps.
    Q_INVOKABLE void submit(const QString& email, const QString& password,
                            const QString& confirmation);
    // In conflict: on to a log-in sheet with the registered e-mail.
    Q_INVOKABLE void goLogin(const QString& email);
    // In conflict: back to an empty e-mail, the conflict forgotten.
    Q_INVOKABLE void useAnotherEmail();
    // From a log-in sheet: on to a link sheet with the typed e-mail.
    Q_INVOKABLE void openLink(const QString& email);
    // The sheet has closed: `ended` follows when it had finished; else it
    // was dismissed, and an answer still to come is dropped.
    Q_INVOKABLE void closed();

signals:
    void modeChanged();
    void changed();
    void focusRequested(Field field);
    // The sheet is done and closes; `email` is the one the next sheet
    // starts with.
    void finished(Result result, const QString& email);
    // The finished sheet has closed: what the screen goes on with.
    void ended(Result result, const QString& email);

private:
    void start() override;

    struct Outcome {
        Result result;
        QString email;
    };

    void finish(Result result, const QString& email);
    void applyFailure(AccountFailureKind failure, const std::string& email);
    void clearTransientBanner();

    Mode m_mode = Mode::Link;
    std::optional<AccountFieldIssue> m_emailIssue;
    std::optional<AccountFieldIssue> m_passwordIssue;
    std::optional<AccountFieldIssue> m_confirmIssue;
    Banner m_banner = Banner::None;
    std::optional<std::string> m_conflictEmail;
    bool m_submitting = false;
    bool m_dismissed = false;
    std::optional<Outcome> m_outcome;
};

} // namespace norva
