#pragma once

#include "data/database.h"
#include "sync/token_protector.h"
#include "wire/models.h"

#include <optional>

namespace norva {

// The one session this device holds with the sync server.
class AuthStore {
public:
    virtual ~AuthStore() = default;
    // None when no session is stored; throws TokenProtectionError when the
    // stored tokens cannot be opened (never reported as "no session").
    virtual std::optional<AuthSession> read() = 0;
    // The stored session's user, read without opening the tokens: whose the
    // session is, even when read() cannot give it. None when none is stored.
    virtual std::optional<AuthUser> readUser() = 0;
    virtual void write(const AuthSession& session) = 0;
    // Writes `next` only while the stored session is still `expected` (none:
    // no session stored), looked at and written in one transaction: work that
    // began under a session that has since been replaced, signed out or
    // renewed elsewhere never writes over its successor. Whether it wrote.
    virtual bool replace(const std::optional<AuthSession>& expected, const AuthSession& next) = 0;
    // Whether the stored session is still `session`: same user, device and
    // tokens. Inside a transaction, it tells whether that transaction's work
    // still belongs to the stored session.
    virtual bool holds(const AuthSession& session) = 0;
    virtual void clear() = 0;
};

// Row 1 of auth_sessions, the two tokens in their protected form.
class SqliteAuthStore final : public AuthStore {
public:
    SqliteAuthStore(NorvaDatabase& database, TokenProtector& protector)
        : m_database(database)
        , m_protector(protector) {}

    std::optional<AuthSession> read() override;
    std::optional<AuthUser> readUser() override;
    void write(const AuthSession& session) override;
    bool replace(const std::optional<AuthSession>& expected, const AuthSession& next) override;
    bool holds(const AuthSession& session) override;
    void clear() override;

private:
    std::optional<AuthSessionRow> storedRow();

    NorvaDatabase& m_database;
    TokenProtector& m_protector;
};

} // namespace norva
