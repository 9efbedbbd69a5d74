#pragma once

#include "wire/models.h"

#include <QCoroTask>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The sync server's operations, one request each. Every failure is a
// SyncException. Holds no session: callers pass the access token. Never
// retries, refreshes or waits on its own.
class SyncTransport {
public:
    virtual ~SyncTransport() = default;

    virtual QCoro::Task<AuthSession> registerGuest(GuestRegister registration) = 0;
    virtual QCoro::Task<AuthSession> login(LoginRequest request) = 0;
    virtual QCoro::Task<AuthSession> linkAccount(std::string accessToken, LinkRequest request) = 0;
    virtual QCoro::Task<AuthTokens> refresh(std::string devicePublicId,
                                            std::string refreshToken) = 0;
    virtual QCoro::Task<void> logout(std::string refreshToken) = 0;
    // An empty key fails at once (400 "idempotency_key_required").
    virtual QCoro::Task<PushResult> push(std::string accessToken,
                                         std::vector<PendingMutation> mutations,
                                         std::string idempotencyKey) = 0;
    // `limit`: the most changes (or entities) the page may hold.
    virtual QCoro::Task<DeltaPage> delta(std::string accessToken, std::string cursor,
                                         int limit) = 0;
    virtual QCoro::Task<SnapshotPage> snapshot(std::string accessToken,
                                               std::optional<std::string> pageToken, int limit) = 0;
};

} // namespace norva
