// norva_sync_server: the sync server that Norva devices talk to.

#include "http_api.h"
#include "http_front_end.h"
#include "idempotency_pruner.h"
#include "postgres_server_store.h"
#include "secrets.h"
#include "server_options.h"
#include "sqlite_server_store.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace norva::server;

namespace {

std::unique_ptr<SyncServerStore> openStore(const ServerOptions& options) {
    if (options.database) {
        // One connection per worker thread: a request never waits for one.
        return std::make_unique<PostgresServerStore>(*options.database, options.threads);
    }
    std::filesystem::create_directories(options.dataFolder);
    return std::make_unique<SqliteServerStore>(options.dataFolder);
}

// Every open connection takes a file descriptor: the soft limit (often
// 1024) would refuse connections long before the server's own caps do.
void raiseFileLimit() {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

int main(int argc, char** argv) {
    ServerOptions options;
    try {
        options = parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n\n%s", error.what(), serverUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(serverUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::puts("norva_sync_server " NORVA_VERSION);
        return 0;
    }

    // SIGINT and SIGTERM wait until the server can take them, so that one
    // that comes while the store opens still stops it cleanly. Threads
    // started meanwhile (the workers, the pruner) keep them blocked: only the
    // thread that serves connections takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    raiseFileLimit();

    // The data folder and the database hold password and token hashes: what
    // the server makes is its user's alone.
    ::umask(077);

    try {
        initialiseSecrets();
        const auto store = openStore(options);
        HttpApi api(*store, options.rateLimit, options.passwordHashing);
        const IdempotencyPruner pruner(*store);
        FrontEndLimits limits;
        limits.maxConnections = static_cast<std::size_t>(options.maxConnections);
        limits.maxConnectionsPerAddress =
            static_cast<std::size_t>(options.maxConnectionsPerAddress);
        std::optional<TlsFiles> tls;
        if (options.tlsCertificate) {
            tls = TlsFiles{*options.tlsCertificate, *options.tlsKey};
        }
        HttpFrontEnd server(api, options.host, options.port, options.threads, tls, limits);
        std::printf("listening on %s://%s:%d\n", tls ? "https" : "http", options.host.c_str(),
                    server.port());
        std::fflush(stdout);
        pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
        server.run();
        std::fprintf(stderr, "stopped\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norva_sync_server: %s\n", error.what());
        return 1;
    }
}
