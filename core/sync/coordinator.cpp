/*
 * Runs a sync for the stored session, registering a guest first when there is none. A session
 * obtained here goes through one conditional store step, which either puts it in place or signs it
 * out and throws. The engine run is wrapped in the token refresh, so it can happen a second time
 * with renewed tokens.
 */
#include "sync/coordinator.h"

#include "build_info.h"

namespace norva {

SyncCoordinator::SyncCoordinator(SyncTransport& transport, SyncEngine& engine, AuthStore& authStore,
                                 SyncStore& store, std::string devicePublicId, UuidSource& uuids)
    : m_transport(transport)
    , m_engine(engine)
    , m_authStore(authStore)
    , m_store(store)
    , m_devicePublicId(std::move(devicePublicId))
    , m_platform(build::platform)
    , m_appVersion(build::appVersion)
    , m_uuids(uuids) {}

QCoro::Task<AuthSession> SyncCoordinator::registerGuest() {
    GuestRegister registration{.request = {.devicePublicId = m_devicePublicId,
                                           .platform = m_platform,
                                           .appVersion = m_appVersion},
                               .idempotencyKey = m_uuids.newUuid()};
    AuthSession session = co_await m_transport.registerGuest(std::move(registration));
    // Expecting no session lets a log-in stored during the request win over this guest.
    std::optional<AuthSession> none;
    co_await storeInPlaceOf(std::move(none), session);
    co_return session;
}

QCoro::Task<void> SyncCoordinator::storeInPlaceOf(std::optional<AuthSession> expected,
                                                  AuthSession next) {
    if (m_authStore.replace(expected, next)) {
        co_return;
    }
    try {
        co_await m_transport.logout(next.tokens.refreshToken);
    } catch (const std::exception&) {
        // Unreachable or refused: the tokens expire on their own, and this
        // device forgets them here.
    }
    throw SessionSupersededError();
}

QCoro::Task<SyncReport> SyncCoordinator::pushThenPull() {
    // Throws when the stored tokens cannot be opened, so no guest is registered in that case.
    std::optional<AuthSession> stored = m_authStore.read();
    AuthSession session;
    if (stored) {
        session = std::move(*stored);
    } else {
        session = co_await registerGuest();
    }
    co_return co_await withTokenRefreshOnce<SyncReport>(
        std::move(session), [this](const AuthSession& current) {
            // After a refresh, current is the renewed session, so the check compares with the
            // tokens this run uses, not the refused ones.
            return m_engine.run(current, [this, current] { return m_authStore.holds(current); });
        });
}

} // namespace norva
