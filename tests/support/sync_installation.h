#pragma once

#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "support/run_task.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace norva::testing {

// One installation of the app's sync side: its database file, repositories,
// store and engine, talking to the server at `url`.
struct SyncInstallation {
    SyncInstallation(const std::filesystem::path& file, const std::string& url)
        : database(file)
        , transport(QUrl(QString::fromStdString(url))) {}

    SyncReport sync() { return runTask(engine.run(session)); }

    std::optional<Event> day(const std::string& clientId) {
        return events.findByClientId(clientId);
    }

    NorvaDatabase database;
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SqliteSyncStore store{database, categories, events};
    HttpSyncTransport transport;
    SystemClock clock;
    SecureUuidSource uuids;
    SyncEngine engine{transport, store, clock, uuids};
    AuthSession session;
};

} // namespace norva::testing
