/*
 * Keeps the device's settings in two one-row tables. Each appearance call first makes sure its
 * table exists; language and device id go through storedRow(), which creates their row with a new
 * UUID when it is missing. Nothing is cached, so each call reads the database.
 */
#include "data/settings_repository.h"

#include "days/errors.h"

namespace norva {

namespace {

constexpr std::int64_t settingsRow = 1;

} // namespace

AppearanceMode SqliteSettingsRepository::appearance() {
    ensureAppearanceTable();
    std::optional<std::string> stored;
    // Without a row, stored stays empty and readAppearanceMode() decides what that means.
    m_database.query("SELECT appearance FROM device_appearance WHERE id = ?", {settingsRow},
                     [&](const SQLite::Statement& s) { stored = s.getColumn(0).getString(); });
    return readAppearanceMode(stored);
}

// Both statements in one transaction, so a failed write keeps the old choice
// instead of leaving no row at all.
void SqliteSettingsRepository::setAppearance(AppearanceMode mode) {
    ensureAppearanceTable();
    m_database.transaction([&] {
        m_database.execute("DELETE FROM device_appearance WHERE id = ?", {settingsRow});
        m_database.execute("INSERT INTO device_appearance (id, appearance) VALUES (?, ?)",
                           {settingsRow, std::string(wireName(mode))});
    });
}

LanguageOverride SqliteSettingsRepository::language() {
    return readLanguageOverride(storedRow().language);
}

void SqliteSettingsRepository::setLanguage(LanguageOverride language) {
    // Called for its effect: an UPDATE on a missing row would change nothing and report no error,
    // losing the choice.
    storedRow();
    m_database.execute("UPDATE device_settings SET language = ? WHERE id = ?",
                       {std::string(wireName(language)), settingsRow});
}

std::string SqliteSettingsRepository::devicePublicId() {
    return storedRow().devicePublicId;
}

void SqliteSettingsRepository::ensureAppearanceTable() {
    m_database.execute("CREATE TABLE IF NOT EXISTS device_appearance (id INTEGER NOT NULL "
                       "PRIMARY KEY, appearance TEXT NOT NULL)");
}

// The UUID is drawn only when no row is found, so the device id stays the same from then on.
DeviceSettingRow SqliteSettingsRepository::storedRow() {
    const auto select = [this] {
        std::optional<DeviceSettingRow> row;
        m_database.query(selectAllSql<DeviceSettingsTable>() + " WHERE id = ?", {settingsRow},
                         [&](const SQLite::Statement& s) { row = readDeviceSettingRow(s); });
        return row;
    };
    if (auto row = select()) {
        return *row;
    }
    DeviceSettingsCompanion created;
    created.set("id", settingsRow).set("device_public_id", m_uuids.newUuid());
    m_database.insert(created);
    // Read back instead of built by hand, so columns not set above come with the values the
    // database gave them.
    if (auto row = select()) {
        return *row;
    }
    throw StateError("device_settings row 1 is missing right after it was inserted");
}

} // namespace norva
