#include "sync/account_controller.h"

#include "days/text.h"
#include "sync/coordinator.h"
#include "sync/sync_status.h"
#include "sync/token_protector.h"
#include "wire/account_rules.h"
#include "wire/errors.h"

namespace norva {

AccountView AccountView::fromSession(const std::optional<AuthSession>& session,
                                     std::optional<std::string> fallbackEmail) {
    std::string email = session && session->user.email ? trimmedText(*session->user.email) : "";
    if (email.empty() && fallbackEmail) {
        email = trimmedText(*fallbackEmail);
    }
    if (!session || session->user.isGuest || email.empty()) {
        return AccountView{};
    }
    return AccountView{email, false};
}

AccountFailureKind classifyAccountFailure(const std::exception_ptr& failure, bool fromLogin) {
    try {
        std::rethrow_exception(failure);
    } catch (const TokenProtectionError&) {
        return AccountFailureKind::signInNeedsRenewing;
    } catch (const SyncException& error) {
        if (error.code() == "account_exists") {
            return AccountFailureKind::accountExists;
        }
        if (fromLogin && error.isUnauthorized()) {
            return AccountFailureKind::invalidCredentials;
        }
        if (error.statusCode() != 400 && error.code() != "validation_failed") {
            return AccountFailureKind::network;
        }
        const std::string message = lowerCaseAscii(error.message());
        if (message.find("email") != std::string::npos) {
            return AccountFailureKind::invalidEmail;
        }
        if (message.find("password") != std::string::npos) {
            return AccountFailureKind::weakPassword;
        }
        return AccountFailureKind::network;
    } catch (...) {
        return AccountFailureKind::network;
    }
}

AccountController::AccountController(SyncCoordinator* coordinator, SyncController& sync)
    : m_coordinator(coordinator)
    , m_sync(sync) {}

// Not awaited: the account change is done, the sync follows on its own.
void AccountController::startSync() {
    m_sync.retry();
}

void AccountController::storeSignedIn(const AuthSession& session, const std::string& email) {
    m_coordinator->authStore().write(session);
    m_view.set(AccountView::fromSession(session, email));
}

AccountView AccountController::build() {
    AccountView view;
    if (m_coordinator) {
        try {
            view = AccountView::fromSession(m_coordinator->authStore().read());
        } catch (const TokenProtectionError&) {
            view.signInNeedsRenewing = true;
        }
    }
    m_view.set(view);
    return m_view.value();
}

QCoro::Task<std::optional<AccountFailureKind>> AccountController::login(std::string email,
                                                                        std::string password) {
    if (!m_coordinator) {
        co_return AccountFailureKind::network;
    }
    const std::string normalized = normalizeAccountEmail(email);
    std::exception_ptr failure;
    try {
        // Only whose the session was matters here, so a session whose tokens
        // cannot be opened still keeps its outbox when the same user returns.
        const std::optional<AuthUser> previous = m_coordinator->authStore().readUser();
        // Named, not a temporary inside co_await: GCC 12 destroys such
        // temporaries twice.
        LoginRequest request{.email = normalized,
                             .password = std::move(password),
                             .devicePublicId = m_coordinator->devicePublicId(),
                             .platform = m_coordinator->platform(),
                             .appVersion = m_coordinator->appVersion()};
        auto answer = m_coordinator->transport().login(std::move(request));
        const AuthSession session = co_await std::move(answer);
        storeSignedIn(session, normalized);
        if (!previous || previous->id != session.user.id) {
            // Nothing of the account that was here stays in sight while the
            // new one's days are on their way.
            m_coordinator->forgetAccount();
            co_await m_sync.reset();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_return classifyAccountFailure(failure, true);
    }
    startSync();
    co_return std::nullopt;
}

QCoro::Task<AuthSession> AccountController::guestSession() {
    if (auto stored = m_coordinator->authStore().read()) {
        co_return *stored;
    }
    co_return co_await m_coordinator->registerGuest();
}

QCoro::Task<std::optional<AccountFailureKind>> AccountController::link(std::string email,
                                                                       std::string password) {
    if (!m_coordinator) {
        co_return AccountFailureKind::network;
    }
    const std::string normalized = normalizeAccountEmail(email);
    const LinkRequest request{.email = normalized, .password = std::move(password)};
    std::exception_ptr failure;
    try {
        AuthSession guest = co_await guestSession();
        // The guest as last sent: the link's session takes its place only.
        std::optional<AuthSession> linkedFrom;
        const AuthSession linked = co_await m_coordinator->withTokenRefreshOnce<AuthSession>(
            std::move(guest), [this, &request, &linkedFrom](const AuthSession& current) {
                linkedFrom = current;
                return m_coordinator->transport().linkAccount(current.tokens.accessToken, request);
            });
        co_await m_coordinator->storeInPlaceOf(std::move(linkedFrom), linked);
        m_view.set(AccountView::fromSession(linked, normalized));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_return classifyAccountFailure(failure, false);
    }
    startSync();
    co_return std::nullopt;
}

QCoro::Task<void> AccountController::logout() {
    if (!m_coordinator) {
        m_view.set(AccountView{});
        co_return;
    }
    m_view.set(AccountView{m_view.value().email, true});
    std::optional<AuthSession> session;
    try {
        session = m_coordinator->authStore().read();
    } catch (const std::exception&) {
        // Tokens that cannot be opened cannot be revoked either; sign out
        // locally all the same.
    }
    if (session) {
        try {
            co_await m_coordinator->transport().logout(session->tokens.refreshToken);
        } catch (const std::exception&) {
            // The server may be unreachable; the device signs out anyway.
        }
    }
    // The account's days leave the screens with it, before the new guest is
    // registered on a network that may be slow or gone.
    m_coordinator->authStore().clear();
    m_coordinator->forgetAccount();
    co_await m_sync.reset();
    bool registered = false;
    try {
        co_await m_coordinator->registerGuest();
        registered = true;
    } catch (const std::exception&) {
        // A guest is registered on the next sync instead.
    }
    m_view.set(AccountView{});
    if (registered) {
        startSync();
    }
}

} // namespace norva
