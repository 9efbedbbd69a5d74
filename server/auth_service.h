#pragma once

#include "days/json.h"
#include "password_hash_gate.h"
#include "server_store.h"

#include <optional>
#include <string>

namespace norva::server {

// Who a request speaks for, from its access token.
struct Caller {
    std::string userId;
    std::string deviceId;
};

// Guests, e-mail accounts and their tokens. Bodies in, bodies out; failures
// are ApiErrors.
class AuthService {
public:
    static constexpr std::int64_t accessLifetimeSeconds = 3600;
    static constexpr std::int64_t refreshLifetimeSeconds = 30 * 24 * 3600;
    // How long after a renewal its spent refresh token, sent again from the
    // same device, is only refused instead of ending the renewed tokens: two
    // requests of one client racing, or a retry after a lost answer.
    static constexpr std::int64_t resentRenewalGraceSeconds = 30;

    explicit AuthService(SyncServerStore& store, PasswordHashLimits hashing = {})
        : m_store(store)
        , m_hashing(hashing) {}

    // A repeat with the same key gives the same user and device again, while
    // that user is still a guest; after a link, 409 "already_linked".
    Json registerGuest(const Json& body, const std::optional<std::string>& idempotencyKey);
    // A log-in or a link waits for its password hash while too many run at
    // once, and gets 503 "busy" when it would wait too long.
    Json login(const Json& body);
    // The guest becomes an e-mail account and keeps its data; the device's
    // earlier tokens stop working. An account that has an e-mail already
    // gets 409 "already_linked".
    Json link(const Caller& caller, const Json& body);
    // Rotates: the refresh token used stops working. A spent one presented
    // again revokes every token renewed from it, except when it comes back
    // from its device within resentRenewalGraceSeconds of the renewal.
    Json refresh(const Json& body);
    // Revokes every token of the refresh token's device; for a spent refresh
    // token, every token renewed from it.
    void logout(const Json& body);

    // The hash of the bearer token in an "authorization" header; 401
    // "unauthorized" when there is none.
    static std::string bearerTokenHash(const std::string& authorizationHeader);

    // The caller of an access token, by its hash; 401 "unauthorized" for one
    // that is unknown, revoked or expired.
    Caller authenticate(const std::string& accessTokenHash);

private:
    SyncServerStore& m_store;
    PasswordHashGate m_hashing;
};

} // namespace norva::server
