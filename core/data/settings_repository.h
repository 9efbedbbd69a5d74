#pragma once

#include "data/database.h"
#include "days/repositories.h"
#include "days/uuid_source.h"

namespace norva {

// Appearance, language and the device public id. The language and the id
// live in device_settings row 1, made on first use; the appearance lives in
// device_appearance, a table outside the versioned schema made on demand.
class SqliteSettingsRepository final : public SettingsRepository {
public:
    SqliteSettingsRepository(NorvaDatabase& database, UuidSource& uuids)
        : m_database(database)
        , m_uuids(uuids) {}

    AppearanceMode appearance() override;
    void setAppearance(AppearanceMode mode) override;
    LanguageOverride language() override;
    void setLanguage(LanguageOverride language) override;
    std::string devicePublicId() override;

private:
    void ensureAppearanceTable();
    DeviceSettingRow storedRow();

    NorvaDatabase& m_database;
    UuidSource& m_uuids;
};

} // namespace norva
