// The server's request bodies: any body, read as the server reads it, is
// taken or refused with an ApiError, whether it comes as a push (applied to a
// real store, under a few idempotency keys so that replays and conflicts come
// up), a guest registration, a token refresh or a log-out.
#include "api_error.h"
#include "auth_service.h"
#include "fuzz_checks.h"
#include "request_body.h"
#include "secrets.h"
#include "sqlite_server_store.h"
#include "sync_service.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

namespace server = norva::server;

// A store of its own, started again now and then so that it stays small.
class Server {
public:
    Server() {
        char folder[] = "/tmp/norva-fuzz-server-XXXXXX";
        if (!mkdtemp(folder)) {
            std::abort();
        }
        m_folder = folder;
        std::atexit([] { std::filesystem::remove_all(instance().m_folder); });
        restart();
    }

    static Server& instance() {
        static Server server;
        return server;
    }

    void countRun() {
        if (++m_runs % 5000 == 0) {
            restart();
        }
    }

    server::AuthService& auth() { return *m_auth; }
    server::SyncService& sync() { return *m_sync; }
    const server::Caller& caller() const { return m_caller; }

private:
    void restart() {
        m_sync.reset();
        m_auth.reset();
        m_store.reset();
        std::filesystem::remove_all(m_folder / "data");
        std::filesystem::create_directory(m_folder / "data");
        m_store = std::make_unique<server::SqliteServerStore>(m_folder / "data");
        m_auth = std::make_unique<server::AuthService>(*m_store);
        m_sync = std::make_unique<server::SyncService>(*m_store);
        const norva::Json session = m_auth->registerGuest(
            {{"device_public_id", "fuzz"}, {"platform", "linux"}, {"app_version", "0.1.0"}},
            std::nullopt);
        m_caller = {session["user"]["id"], session["device"]["id"]};
    }

    std::filesystem::path m_folder;
    std::unique_ptr<server::SqliteServerStore> m_store;
    std::unique_ptr<server::AuthService> m_auth;
    std::unique_ptr<server::SyncService> m_sync;
    server::Caller m_caller;
    std::size_t m_runs = 0;
};

void answerOrRefuse(const std::function<void()>& handle) {
    try {
        handle();
    } catch (const server::ApiError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    server::initialiseSecrets();
    Server::instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Server& server = Server::instance();
    server.countRun();
    norva::Json body;
    try {
        const std::string text(reinterpret_cast<const char*>(data), size);
        body = server::parseRequestBody(text);
    } catch (const server::ApiError&) {
        return 0;
    }
    const std::string key = "key-" + std::to_string(size % 3);
    answerOrRefuse([&] { server.sync().push(server.caller(), body, key); });
    answerOrRefuse([&] { server.auth().registerGuest(body, key); });
    answerOrRefuse([&] { server.auth().refresh(body); });
    answerOrRefuse([&] { server.auth().logout(body); });
    return 0;
}
