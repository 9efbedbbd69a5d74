#pragma once

#include "days/uuid_source.h"
#include "sync/auth_store.h"
#include "sync/engine.h"
#include "sync/session_superseded.h"
#include "sync/store.h"
#include "sync/transport.h"
#include "wire/errors.h"

#include <QCoroTask>
#include <functional>
#include <string>

namespace norva {

// Runs sync with a session: registers the device as a guest when it has
// none, and on a refused token refreshes once and runs again. A session it
// got (a guest, renewed tokens) is stored only while the stored session is
// still the one the work began with; otherwise the work ends with
// SessionSupersededError and what it got is given up.
class SyncCoordinator {
public:
    SyncCoordinator(SyncTransport& transport, SyncEngine& engine, AuthStore& authStore,
                    SyncStore& store, std::string devicePublicId, UuidSource& uuids);

    QCoro::Task<SyncReport> pushThenPull();

    // Registers this device as a new guest (a new idempotency key each time)
    // and stores the session, unless a session was stored meanwhile.
    QCoro::Task<AuthSession> registerGuest();

    // Runs `attempt` with the session; when the server refuses its access
    // token, renews the tokens once, stores the renewed session in place of
    // `session` and runs `attempt` again with it.
    template <typename Result>
    QCoro::Task<Result>
    withTokenRefreshOnce(AuthSession session,
                         std::function<QCoro::Task<Result>(const AuthSession&)> attempt);

    // Stores `next` in place of `expected` (none: no session); when another
    // session has taken that place meanwhile, signs `next` out on the server
    // (its tokens are of no use to anybody) and throws SessionSupersededError.
    QCoro::Task<void> storeInPlaceOf(std::optional<AuthSession> expected, AuthSession next);

    void forgetAccount() { m_store.forgetAccount(); }

    SyncTransport& transport() { return m_transport; }
    AuthStore& authStore() { return m_authStore; }
    const std::string& devicePublicId() const { return m_devicePublicId; }
    const std::string& platform() const { return m_platform; }
    const std::string& appVersion() const { return m_appVersion; }

private:
    SyncTransport& m_transport;
    SyncEngine& m_engine;
    AuthStore& m_authStore;
    SyncStore& m_store;
    std::string m_devicePublicId;
    std::string m_platform;
    std::string m_appVersion;
    UuidSource& m_uuids;
};

template <typename Result>
QCoro::Task<Result> SyncCoordinator::withTokenRefreshOnce(
    AuthSession session, std::function<QCoro::Task<Result>(const AuthSession&)> attempt) {
    try {
        co_return co_await attempt(session);
    } catch (const SyncException& error) {
        if (!error.isUnauthorized()) {
            throw;
        }
    }
    // Only a refused token gets here (a coroutine cannot await in a handler).
    const AuthTokens tokens =
        co_await m_transport.refresh(m_devicePublicId, session.tokens.refreshToken);
    const AuthSession renewed = session.withTokens(tokens);
    std::optional<AuthSession> renewedFrom = std::move(session);
    co_await storeInPlaceOf(std::move(renewedFrom), renewed);
    co_return co_await attempt(renewed);
}

} // namespace norva
