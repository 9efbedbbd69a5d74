#pragma once

#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "support/temp_folder.h"

namespace norva::testing {

// The real SQLite stores a widget snapshot is built from, on one temporary
// database.
struct WidgetStores {
    TempFolder folder;
    NorvaDatabase database{folder / "norva.sqlite"};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SecureUuidSource uuids;
    SqliteSettingsRepository settings{database, uuids};
    SqliteWidgetPinStore pins{database};
};

} // namespace norva::testing
