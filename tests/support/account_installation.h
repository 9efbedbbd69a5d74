#pragma once

#include "data/settings_repository.h"
#include "support/sync_installation.h"
#include "support/temp_folder.h"
#include "sync/account_controller.h"
#include "sync/auth_store.h"
#include "sync/coordinator.h"
#include "sync/secret_box_protector.h"
#include "sync/sync_status.h"

namespace norva::testing {

// A whole installation's account side: database, session store with a key
// file, coordinator, sync status and account controller, against `url`.
struct AccountInstallation {
    explicit AccountInstallation(const std::string& url, const Clock* clockOverride = nullptr)
        : app(folder / "norva.sqlite", url)
        , clock(clockOverride ? *clockOverride : app.clock) {}

    // Runs until the sync that an account action started has ended.
    bool syncSettled() const {
        return sync.view().kind == SyncViewKind::idle || sync.view().kind == SyncViewKind::error;
    }

    TempFolder folder;
    SyncInstallation app;
    const Clock& clock;
    SecretBoxProtector protector{loadOrCreateKeyFile(folder / "token.key")};
    SqliteAuthStore auth{app.database, protector};
    SqliteSettingsRepository settings{app.database, app.uuids};
    SyncCoordinator coordinator{
        app.transport, app.engine, auth, app.store, settings.devicePublicId(), app.uuids};
    SyncController sync{&coordinator, clock};
    AccountController accounts{&coordinator, sync};
};

} // namespace norva::testing
