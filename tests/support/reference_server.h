#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace norva::testing {

// The real norva_sync_server, started on a free port of 127.0.0.1 with a data
// folder of its own (unless the arguments name a store), and stopped
// (SIGTERM) with the object.
class ReferenceServer {
public:
    explicit ReferenceServer(std::vector<std::string> extraArguments = {});
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;
    ~ReferenceServer();

    // "http://127.0.0.1:PORT" (or https with TLS arguments).
    const std::string& baseUrl() const { return m_baseUrl; }
    int port() const { return m_port; }
    // The server process, to look at from outside (/proc/PID).
    int pid() const { return m_pid; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }

    // Sends SIGTERM and waits; the exit status.
    int stop();

private:
    std::filesystem::path m_dataFolder;
    std::string m_baseUrl;
    int m_port = 0;
    int m_pid = -1;
};

} // namespace norva::testing
