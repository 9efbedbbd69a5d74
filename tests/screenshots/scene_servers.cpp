/*
 * Starts syncs and supplies the servers they talk to. Each server is a function-local static,
 * started on the first call and shared by every later caller until the program ends, so its
 * address stays the same throughout.
 */
#include "screenshots/scene.h"
#include "services/providers.h"
#include "support/reference_server.h"
#include "support/scripted_http_server.h"
#include "sync/sync_status.h"

#include <QCoroTask>
#include <memory>

namespace norva::testing {

void startSync(AppQmlWindow& window) {
    // The controller is passed as a parameter, not captured: a coroutine keeps its parameters in
    // its own frame, while the lambda object is gone after this statement.
    [](std::shared_ptr<SyncController> sync) -> QCoro::Task<void> {
        co_await sync->retry();
    }(window.services().container().read(syncControllerProvider));
}

const std::string& silentSyncServer() {
    static ScriptedHttpServer server;
    // Runs once, and before the address is handed out, so no request can arrive ahead of the rule.
    static const bool holding = [] {
        server.holdWhen([](const RecordedRequest&) { return true; });
        return true;
    }();
    static_cast<void>(holding);
    static const std::string url = server.baseUrl();
    return url;
}

const std::string& clockSkewSyncServer() {
    static ScriptedHttpServer server;
    // Sets the refusal once, before any caller knows the address.
    static const bool refusing = [] {
        server.respond(
            {.status = 400,
             .body = R"({"error":{"code":"timestamp_too_old","message":"fix your clock"}})"});
        return true;
    }();
    static_cast<void>(refusing);
    static const std::string url = server.baseUrl();
    return url;
}
const std::string& referenceSyncServer() {
    static ReferenceServer server({"--rate-limit", "0"});
    return server.baseUrl();
}

} // namespace norva::testing
