/*
 * Covers what is kept per device: the public id, language, appearance and widget pin, along with
 * the source of random UUIDs. The tests set values through the stores, then read or change the
 * rows over a raw connection. Language, appearance and pin therefore have to be read from the
 * database again at each call.
 */
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace norva {
namespace {

using testing::countRows;
using testing::openRaw;
using testing::tableNames;

class SettingsTest : public ::testing::Test {
protected:
    // Looks the table up by name, since it is made on demand and is not part of the schema.
    bool hasAppearanceTable() {
        const auto names = tableNames(file);
        return std::find(names.begin(), names.end(), "device_appearance") != names.end();
    }

    testing::TempFolder folder;
    std::filesystem::path file = folder / "norva.sqlite";
    NorvaDatabase database{file};
    // Has to be declared before settings, which is constructed with it.
    SecureUuidSource uuids;
    SqliteSettingsRepository settings{database, uuids};
    SqliteWidgetPinStore pins{database};
};

TEST(SecureUuidSource, MakesDistinctVersionFourUuids) {
    SecureUuidSource uuids;
    // The fixed 4 is the UUID version, and 8, 9, a or b opens the group that carries the variant
    // bits. Upper-case digits are refused.
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string uuid = uuids.newUuid();
        ASSERT_TRUE(std::regex_match(uuid, shape)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST_F(SettingsTest, TheDevicePublicIdIsMadeOnceAndKept) {
    // The first call makes and stores the id: 32 hex digits and 4 hyphens give 36 characters.
    const std::string id = settings.devicePublicId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(settings.devicePublicId(), id);
    EXPECT_EQ(settings.language(), LanguageOverride::system);
    EXPECT_EQ(countRows(file, "device_settings"), 1);
    // Language and id share a single row, so changing one must not renew the other.
    settings.setLanguage(LanguageOverride::en);
    EXPECT_EQ(settings.devicePublicId(), id);
}

TEST_F(SettingsTest, LanguageIsStoredByWireNameAndReadLeniently) {
    settings.setLanguage(LanguageOverride::zhCN);
    EXPECT_EQ(openRaw(file).execAndGet("SELECT language FROM device_settings").getString(),
              "zh-CN");
    EXPECT_EQ(settings.language(), LanguageOverride::zhCN);
    // These values are written past the setter. The underscore form of zh-CN is accepted, while an
    // empty or unknown language falls back to system.
    for (const auto& [stored, read] :
         {std::pair{"zh_CN", LanguageOverride::zhCN}, std::pair{"en", LanguageOverride::en},
          std::pair{"", LanguageOverride::system}, std::pair{"fr", LanguageOverride::system}}) {
        SQLite::Database raw = openRaw(file);
        SQLite::Statement update(raw, "UPDATE device_settings SET language = ?");
        update.bind(1, stored);
        update.exec();
        EXPECT_EQ(settings.language(), read) << stored;
    }
}

TEST_F(SettingsTest, AppearanceTableComesOnDemand) {
    // Forces the file open and its schema into place; without this, the missing table below would
    // prove nothing.
    database.userVersion();
    EXPECT_FALSE(hasAppearanceTable());
    // Even reading creates the table, and with no row in it the answer is system.
    EXPECT_EQ(settings.appearance(), AppearanceMode::system);
    EXPECT_TRUE(hasAppearanceTable());

    settings.setAppearance(AppearanceMode::dark);
    EXPECT_EQ(settings.appearance(), AppearanceMode::dark);
    settings.setAppearance(AppearanceMode::light);
    EXPECT_EQ(settings.appearance(), AppearanceMode::light);
    EXPECT_EQ(countRows(file, "device_appearance"), 1);

    // Matching is case-sensitive: 'Dark' is not a known value and reads as system.
    openRaw(file).exec("UPDATE device_appearance SET appearance = 'Dark'");
    EXPECT_EQ(settings.appearance(), AppearanceMode::system);
}

TEST_F(SettingsTest, AFailedAppearanceWriteKeepsTheOldChoice) {
    // Comes before the trigger because it also creates the table that the trigger is attached to.
    // However the next write replaces the stored choice, its failure must leave dark in place.
    settings.setAppearance(AppearanceMode::dark);
    openRaw(file).exec("CREATE TRIGGER refuse BEFORE INSERT ON device_appearance "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(settings.setAppearance(AppearanceMode::light), SQLite::Exception);
    EXPECT_EQ(settings.appearance(), AppearanceMode::dark);
}

TEST_F(SettingsTest, TheWidgetPinKeepsOneRow) {
    EXPECT_EQ(pins.selectedEventId(), std::nullopt);
    pins.selectEvent("x");
    pins.selectEvent("y");
    EXPECT_EQ(pins.selectedEventId(), "y");
    EXPECT_EQ(countRows(file, "widget_pins"), 1);
    // A row whose id is NULL means the same as no row: nothing is selected.
    openRaw(file).exec("UPDATE widget_pins SET event_client_id = NULL");
    EXPECT_EQ(pins.selectedEventId(), std::nullopt);
}

} // namespace
} // namespace norva
