#pragma once

#include "days/event.h"
#include "services/app_services.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/event_builder.h"
#include "support/fixed_screen_context.h"
#include "support/temp_folder.h"
#include "sync/account_controller.h"
#include "sync/sync_status.h"

#include <memory>
#include <string>

namespace norva::testing {

// One installation of the whole app on a data folder of its own, syncing
// with the server at `url`: what the settings screen and the account sheet
// work on.
struct SettingsInstallation {
    explicit SettingsInstallation(const std::string& url)
        : app(appStartOptionsIn(folder, messenger.appSide(), url)) {}

    state::ProviderContainer& container() { return app.container(); }
    std::shared_ptr<SyncController> sync() { return app.container().read(syncControllerProvider); }
    std::shared_ptr<AccountController> accounts() {
        return app.container().read(accountControllerProvider);
    }
    // No sync is under way.
    bool syncSettled() { return sync()->view().kind != SyncViewKind::syncing; }

    void storeDay(const std::string& clientId, const char* title) {
        app.events().upsert(Event(dayFields(EventType::countdown, "2030-01-01", title, clientId)));
    }
    bool hasLiveDay(const std::string& clientId) {
        const auto day = app.events().findByClientId(clientId);
        return day && day->isLive();
    }

    TempFolder folder;
    engine::InProcessMessenger messenger;
    AppServices app;
    // What the installation's screens are made with.
    FixedScreenContext screens{app.container(), CivilDate::today()};
};

} // namespace norva::testing
