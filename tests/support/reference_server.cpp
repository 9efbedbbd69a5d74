/*
 * Starts the sync server as a child process with a pipe as its standard output, and learns its
 * address from the first line it prints. Asking for port 0 lets the system pick a free one, so
 * several servers can run side by side. The constructor waits for that line; stop() ends and reaps
 * the child, and the destructor does so before it removes the data folder.
 */
#include "support/reference_server.h"
#include "test_paths.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace norva::testing {

ReferenceServer::ReferenceServer(std::vector<std::string> extraArguments) {
    std::random_device random;
    m_dataFolder = std::filesystem::temp_directory_path() /
                   ("norva-server-test-" + std::to_string(random()) + std::to_string(random()));
    std::vector<std::string> arguments = {NORVA_SYNC_SERVER_PATH, "--listen", "127.0.0.1:0"};
    // A store given by the caller (ServerTestStore) may be shared with other
    // servers; otherwise the server has a folder of its own.
    const auto given = [&](const char* option) {
        return std::find(extraArguments.begin(), extraArguments.end(), option) !=
               extraArguments.end();
    };
    if (!given("--data") && !given("--database")) {
        arguments.insert(arguments.end(), {"--data", m_dataFolder.string()});
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());

    int output[2];
    if (::pipe(output) != 0) {
        throw std::runtime_error("no pipe for the server");
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        if (!std::getenv("NORVA_SERVER_LOG")) {
            std::freopen("/dev/null", "w", stderr);
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // The first line names the address: "listening on http://127.0.0.1:PORT".
    std::string line;
    char c = 0;
    // Reads up to the newline or the end of the pipe. The end is only seen because the parent
    // closed its own write end above; otherwise a server that died early would leave this waiting.
    while (::read(output[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    ::close(output[0]);
    const std::string prefix = "listening on ";
    if (line.rfind(prefix, 0) != 0) {
        // A constructor that throws gets no destructor call, so the child is ended and reaped
        // here.
        stop();
        throw std::runtime_error("the server did not start: " + line);
    }
    m_baseUrl = line.substr(prefix.size());
    m_port = std::stoi(m_baseUrl.substr(m_baseUrl.rfind(':') + 1));
}

ReferenceServer::~ReferenceServer() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(m_dataFolder, ignored);
}

int ReferenceServer::stop() {
    // Makes a second call harmless: after the first, m_pid is -1, which kill() would take as every
    // process it may signal.
    if (m_pid <= 0) {
        return 0;
    }
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // A death by signal is reported as shells do: SIGTERM, 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace norva::testing
