// A bounded load test of one norva_sync_server on loopback: IDLE connections
// that send nothing and SLOW ones that send a header line every half second
// are held open while a normal client makes REQUESTS requests one after the
// other. Checks that every request is answered within 100 ms at the 99th
// percentile and none fails, that the server held the idle connections
// rather than refusing them, and that it ran no more threads than its
// workers and a few of its own; prints the percentiles and its memory.
// Usage: held_connections_test SERVER [IDLE] [SLOW] [REQUESTS]

#include "server/raw_connection.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <memory>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using norva::testing::RawConnection;

constexpr int workers = 4;
// The server's own threads besides its workers: the one that serves
// connections, the idempotency pruner, the WAL checkpointer, and one spare.
constexpr int ownThreads = 4;
constexpr double p99LimitMs = 100;

// The server, started on a free port and stopped with SIGTERM.
class Server {
public:
    Server(const std::string& program, const std::filesystem::path& data) {
        int out[2];
        if (::pipe(out) != 0) {
            throw std::runtime_error("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string dataText = data.string();
        const std::string perAddress = "100000";
        std::vector<const char*> arguments = {program.c_str(),
                                              "--listen",
                                              "127.0.0.1:0",
                                              "--data",
                                              dataText.c_str(),
                                              "--rate-limit",
                                              "0",
                                              "--threads",
                                              "4",
                                              "--max-connections-per-address",
                                              perAddress.c_str(),
                                              nullptr};
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr,
                        const_cast<char* const*>(arguments.data()), environ) != 0) {
            throw std::runtime_error("cannot start " + program);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        const std::size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
            throw std::runtime_error("the server did not start: " + line);
        }
        m_port = std::stoi(line.substr(colon + 1));
    }
    ~Server() {
        if (m_pid > 0) {
            stop();
        }
    }

    // Its exit status after SIGTERM.
    int stop() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

long threadsOf(pid_t pid) {
    const auto tasks =
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task");
    return std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks));
}

// A line of /proc/PID/status, such as "VmRSS:", in kilobytes.
long statusKilobytes(pid_t pid, const std::string& name) {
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
    const std::string program = argv[1];
    const int idleCount = argc > 2 ? std::stoi(argv[2]) : 2000;
    const int slowCount = argc > 3 ? std::stoi(argv[3]) : 200;
    const int requests = argc > 4 ? std::stoi(argv[4]) : 200;
    raiseFileLimit(static_cast<std::size_t>(idleCount + slowCount) + 64);

    const auto data = std::filesystem::temp_directory_path() /
                      ("norva-held-connections-" + std::to_string(::getpid()));
    Server server(program, data);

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
    std::filesystem::remove_all(data);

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
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s SERVER [IDLE] [SLOW] [REQUESTS]\n", argv[0]);
        return 2;
    }
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "held_connections_test: %s\n", error.what());
        return 1;
    }
}
