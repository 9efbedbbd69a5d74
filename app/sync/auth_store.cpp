/*
 * Keeps the signed-in session in a single database row, with both tokens passed through
 * m_protector on the way in and out. read(), write() and clear() all address the same fixed id, so
 * a new session takes the place of the one before.
 */
#include "sync/auth_store.h"

namespace norva {

namespace {

// The one id in use; changing it would leave an already stored session unfound.
constexpr std::int64_t sessionRow = 1;

} // namespace

std::optional<AuthSession> SqliteAuthStore::read() {
    // Stays empty when the query calls back with no row, which read() reports as no session.
    std::optional<AuthSessionRow> row;
    m_database.query(selectAllSql<AuthSessionsTable>() + " WHERE id = ?", {sessionRow},
                     [&](const SQLite::Statement& s) { row = readAuthSessionRow(s); });
    if (!row) {
        return std::nullopt;
    }
    // Opening a token can throw, for instance when it was sealed under another key. The caller
    // then gets the error, not the nullopt that means signed out.
    return AuthSession{.user = {.id = row->userId,
                                .email = row->email,
                                .displayName = row->displayName,
                                .isGuest = row->isGuest},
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
    // Updates the row if it exists, so signing in again needs no clear() first.
    m_database.insertOrUpdate(row);
}

void SqliteAuthStore::clear() {
    m_database.execute("DELETE FROM auth_sessions WHERE id = ?", {sessionRow});
}

} // namespace norva
