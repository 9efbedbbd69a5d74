// norva_sync_server: the sync server that Norva devices talk to.

#include "deadline_server.h"
#include "http_api.h"
#include "idempotency_pruner.h"
#include "postgres_server_store.h"
#include "secrets.h"
#include "server_options.h"
#include "sqlite_server_store.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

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

    // SIGINT and SIGTERM are taken by one thread that stops the server, so
    // requests in flight finish and the database closes cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // The data folder and the database hold password and token hashes: what
    // the server makes is its user's alone.
    ::umask(077);

    try {
        initialiseSecrets();
        const auto store = openStore(options);
        HttpApi api(*store, options.rateLimit, options.passwordHashing);
        const IdempotencyPruner pruner(*store);
        const auto server = makeDeadlineServer(options.tlsCertificate, options.tlsKey);
        // Answers go out at once: with Nagle's algorithm a response written
        // in two parts waits for the client's delayed acknowledgement, about
        // 40 ms a request even on loopback. Accepted sockets take the option
        // from the listening one.
        server->set_tcp_nodelay(true);
        const int threads = options.threads;
        server->new_task_queue = [threads] {
            return new httplib::ThreadPool(threads);
        };
        api.install(*server);

        const int port =
            options.port == 0
                ? server->bind_to_any_port(options.host)
                : (server->bind_to_port(options.host, options.port) ? options.port : -1);
        if (port < 0) {
            std::fprintf(stderr, "Cannot listen on %s:%d\n", options.host.c_str(), options.port);
            return 1;
        }
        std::printf("listening on %s://%s:%d\n", options.tlsCertificate ? "https" : "http",
                    options.host.c_str(), port);
        std::fflush(stdout);

        std::atomic<bool> listenEnded = false;
        std::thread stopper([&] {
            int received = 0;
            sigwait(&stopSignals, &received);
            // A signal right after "listening" can come before the server
            // accepts: stopping it then does nothing, and it would never end.
            while (!server->is_running() && !listenEnded) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            server->stop();
        });
        server->listen_after_bind();
        listenEnded = true;
        // Stopped some other way: release the waiting thread.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
        std::fprintf(stderr, "stopped\n");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norva_sync_server: %s\n", error.what());
        return 1;
    }
}
