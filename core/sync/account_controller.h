#pragma once

#include "days/observed.h"
#include "wire/account_rules.h"
#include "wire/models.h"

#include <QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

class SyncCoordinator;
class SyncController;

enum class AccountFailureKind {
    accountExists,
    invalidCredentials,
    invalidEmail,
    weakPassword,
    network,
    // The stored session's tokens cannot be opened on this device: only a
    // log-in (or a log-out) can go on from there.
    signInNeedsRenewing
};

// What the settings screen shows of the account.
struct AccountView {
    // The signed-in account's e-mail; none for a guest or a signed-out device.
    std::optional<std::string> email{};
    // A log-out is in progress.
    bool busy = false;
    // The stored session's tokens cannot be opened: the account section
    // offers log-in (which replaces the session) and log-out.
    bool signInNeedsRenewing = false;

    bool isSignedIn() const { return email && !email->empty(); }

    static AccountView fromSession(const std::optional<AuthSession>& session,
                                   std::optional<std::string> fallbackEmail = std::nullopt);

    friend bool operator==(const AccountView&, const AccountView&) = default;
};

// What a failed account action tells the user.
AccountFailureKind classifyAccountFailure(const std::exception_ptr& failure, bool fromLogin);

// Link the guest to an e-mail, log in, log out. Never throws: failures come
// back as a kind. Starts a sync after every change of account.
class AccountController {
public:
    AccountController(SyncCoordinator* coordinator, SyncController& sync);

    const AccountView& view() const { return m_view.value(); }
    [[nodiscard]] Subscription onChange(std::function<void(const AccountView&)> listener) {
        return m_view.onChange(std::move(listener));
    }

    AccountView build();
    QCoro::Task<std::optional<AccountFailureKind>> login(std::string email, std::string password);
    QCoro::Task<std::optional<AccountFailureKind>> link(std::string email, std::string password);
    QCoro::Task<void> logout();

private:
    void startSync();
    void storeSignedIn(const AuthSession& session, const std::string& email);
    QCoro::Task<AuthSession> guestSession();

    SyncCoordinator* m_coordinator;
    SyncController& m_sync;
    Observed<AccountView> m_view;
};

} // namespace norva
