/*
 * Keeps one session in a database row with a fixed id, sealing both tokens on the way in and
 * opening them on the way out. Reading the user stops at the raw row, while reading the whole
 * session, and therefore comparing it, has to open the tokens as well. The conditional replace
 * joins that comparison and the plain write in one transaction.
 */
#include "sync/auth_store.h"

namespace norva {

namespace {

constexpr std::int64_t sessionRow = 1;

AuthUser userOf(const AuthSessionRow& row) {
    return AuthUser{.id = row.userId,
                    .email = row.email,
                    .displayName = row.displayName,
                    .isGuest = row.isGuest};
}

// Two sessions are one while their user, device and tokens are: a renewal,
// a log-in or a new guest changes at least the tokens.
bool sameSession(const AuthSession& a, const AuthSession& b) {
    // Compares the opened tokens, because sealing the same token twice need not give the same
    // stored text. Expiry times, e-mail and display name are left out, so a change in those alone
    // still counts as the same session.
    return a.user.id == b.user.id && a.device.id == b.device.id &&
           a.tokens.accessToken == b.tokens.accessToken &&
           a.tokens.refreshToken == b.tokens.refreshToken;
}

} // namespace

std::optional<AuthSessionRow> SqliteAuthStore::storedRow() {
    std::optional<AuthSessionRow> row;
    // With no matching row the callback has nothing to assign, and the result stays empty.
    m_database.query(selectAllSql<AuthSessionsTable>() + " WHERE id = ?", {sessionRow},
                     [&](const SQLite::Statement& s) { row = readAuthSessionRow(s); });
    return row;
}

std::optional<AuthUser> SqliteAuthStore::readUser() {
    const auto row = storedRow();
    return row ? std::optional(userOf(*row)) : std::nullopt;
}

std::optional<AuthSession> SqliteAuthStore::read() {
    const auto row = storedRow();
    if (!row) {
        return std::nullopt;
    }
    return AuthSession{.user = userOf(*row),
                       .device = {.id = row->deviceId,
                                  .devicePublicId = row->devicePublicId,
                                  .platform = row->platform},
                       .tokens = {.accessToken = m_protector.unprotect(row->accessToken),
                                  .accessExpiresIn = row->accessExpiresIn,
                                  .refreshToken = m_protector.unprotect(row->refreshToken),
                                  .refreshExpiresIn = row->refreshExpiresIn,
                                  .tokenType = row->tokenType}};
}

void SqliteAuthStore::write(const AuthSession& session) {
    AuthSessionsCompanion row;
    // Both tokens are sealed while the row is being built, so a protector that throws leaves the
    // stored session as it was.
    row.set("id", sessionRow)
        .set("user_id", session.user.id)
        .set("email", sqlText(session.user.email))
        .set("display_name", sqlText(session.user.displayName))
        .set("is_guest", sqlBool(session.user.isGuest))
        .set("device_id", session.device.id)
        .set("device_public_id", session.device.devicePublicId)
        .set("platform", session.device.platform)
        .set("access_token", m_protector.protect(session.tokens.accessToken))
        .set("access_expires_in", session.tokens.accessExpiresIn)
        .set("refresh_token", m_protector.protect(session.tokens.refreshToken))
        .set("refresh_expires_in", session.tokens.refreshExpiresIn)
        .set("token_type", session.tokens.tokenType);
    m_database.insertOrUpdate(row);
}

bool SqliteAuthStore::replace(const std::optional<AuthSession>& expected, const AuthSession& next) {
    return m_database.transaction([&] {
        // A row with tokens that no longer open is still a session: it is
        // not replaced by work that expected none.
        const bool current = expected ? holds(*expected) : !storedRow();
        if (current) {
            write(next);
        }
        // A mismatch is an ordinary result, not an error: nothing is written and the caller
        // decides what becomes of the session it could not store.
        return current;
    });
}

bool SqliteAuthStore::holds(const AuthSession& session) {
    // Goes through the protector, so a stored token that cannot be opened throws here instead of
    // giving false; replace() does not catch that either.
    const std::optional<AuthSession> stored = read();
    return stored && sameSession(*stored, session);
}

void SqliteAuthStore::clear() {
    m_database.execute("DELETE FROM auth_sessions WHERE id = ?", {sessionRow});
}

} // namespace norva
