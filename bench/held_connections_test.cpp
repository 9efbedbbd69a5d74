// A bounded load test of one norva_sync_server on loopback: IDLE connections
// that send nothing and SLOW ones that send a header line every half second
// are held open while a normal client makes REQUESTS requests one after the
// other. Checks that every request is answered within 100 ms at the 99th
// percentile and none fails, that the server held the idle connections
// rather than refusing them, and that it ran no more threads than its
// workers and a few of its own; prints the percentiles and its memory.
// Usage: held_connections_test [IDLE] [SLOW] [REQUESTS]

#include "server/raw_connection.h"
#include "support/reference_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using norva::testing::RawConnection;
using norva::testing::ReferenceServer;

constexpr int workers = 4;
// The server's own threads besides its workers: the one that serves
// connections, the idempotency pruner, the WAL checkpointer, and one spare.
constexpr int ownThreads = 4;
constexpr double p99LimitMs = 100;

long threadsOf(int pid) {
    const auto tasks =
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// A line of /proc/PID/status, such as "VmRSS:", in kilobytes.
long statusKilobytes(int pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name, 0) == 0) {
            return std::stol(line.substr(name.size()));
        }
    }
    return -1;
}

// Each connection takes a descriptor here as in the server.
void raiseFileLimit(std::size_t needed) {
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < needed) {
        throw std::runtime_error("the hard limit on open files (" + std::to_string(files.rlim_max) +
                                 ") is below the " + std::to_string(needed) + " this test needs");
    }
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0
                          : values[std::min(values.size() - 1,
                                            static_cast<std::size_t>(fraction * values.size()))];
}

int run(int argc, char** argv) {
    const int idleCount = argc > 1 ? std::stoi(argv[1]) : 2000;
    const int slowCount = argc > 2 ? std::stoi(argv[2]) : 200;
    const int requests = argc > 3 ? std::stoi(argv[3]) : 200;
    raiseFileLimit(static_cast<std::size_t>(idleCount + slowCount) + 64);

    // Every connection comes from 127.0.0.1.
    ReferenceServer server({"--rate-limit", "0", "--threads", std::to_string(workers),
                            "--max-connections-per-address", "0"});

    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < idleCount; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
    }
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < slowCount; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        slow.back()->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> done = false;
    std::thread trickle([&] {
        for (int line = 0; !done; ++line) {
            for (const auto& connection : slow) {
                connection->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
            }
            for (int wait = 0; wait < 50 && !done; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    });

    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    std::vector<double> latenciesMs;
    int failed = 0;
    for (int i = 0; i < requests; ++i) {
        const auto started = Clock::now();
        const auto answer = client.Get("/healthz");
        latenciesMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        failed += answer && answer->status == 200 ? 0 : 1;
    }
    const long threads = threadsOf(server.pid());
    const long rssKilobytes = statusKilobytes(server.pid(), "VmRSS:");
    const long peakKilobytes = statusKilobytes(server.pid(), "VmHWM:");
    const auto held = std::count_if(idle.begin(), idle.end(), [](const auto& connection) {
        return !connection->closedByServer();
    });
    done = true;
    trickle.join();
    idle.clear();
    slow.clear();
    const int stopped = server.stop();

    const double p50 = percentile(latenciesMs, 0.50);
    const double p99 = percentile(latenciesMs, 0.99);
    std::printf("%d requests beside %d idle and %d slow connections: p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms, %d failed\n",
                requests, idleCount, slowCount, p50, p99, percentile(latenciesMs, 1.0), failed);
    std::printf("server: %ld threads (%d workers), RSS %ld kB, peak %ld kB; %ld of %d idle "
                "connections held; exit %d after SIGTERM\n",
                threads, workers, rssKilobytes, peakKilobytes, static_cast<long>(held), idleCount,
                stopped);
    bool ok = true;
    const auto check = [&ok](bool passed, const char* what) {
        if (!passed) {
            std::printf("FAILED: %s\n", what);
            ok = false;
        }
    };
    check(failed == 0, "every request answered 200");
    check(p99 <= p99LimitMs, "p99 within 100 ms");
    check(threads <= workers + ownThreads, "no more threads than the workers and a few");
    check(held == idleCount, "every idle connection held open");
    check(stopped == 0, "a clean stop on SIGTERM");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "held_connections_test: %s\n", error.what());
        return 1;
    }
}
