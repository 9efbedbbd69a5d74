#pragma once

#include <QImage>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace norva::testing {

// Runs the cross-built Windows programs under Wine, in the prefix the test
// run prepared (WINEPREFIX).
class WineSession {
public:
    using Answer = std::map<std::string, std::string>;
    struct Ended {
        int exitCode = -1;
        std::string output;
    };

    // The folder of the MinGW tree's programs.
    explicit WineSession(std::filesystem::path programsFolder);

    // A variable of the environment the programs run with, beside this
    // process's own.
    void setEnvironment(const std::string& name, const std::string& value);
    // Where the prefix keeps the current user's roaming application data.
    std::filesystem::path roamingAppData() const;

    // The Windows path of a Linux one (Wine's drive Z: is the root).
    static std::string windowsPath(const std::filesystem::path& path);

    // A Windows program, ours or Wine's own (by name), run to its end.
    Ended runToEnd(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   int timeoutMs = 30000) const;
    // One of our Windows programs run to its end; its "key=value" lines.
    Answer run(const std::filesystem::path& program,
               const std::vector<std::string>& arguments) const;
    // One command of the mini window's probe.
    Answer probe(const std::vector<std::string>& arguments) const;
    // Starts the probe without waiting; its lines go to `output`.
    void probeInBackground(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output) const;
    // Starts one of our programs without waiting; its lines go to `output`.
    void runInBackground(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& output) const;
    // The client area of the mini window as the screen shows it.
    QImage capture(const std::filesystem::path& bitmapFile) const;
    // Wine's "reg" tool with these arguments, which must succeed.
    void reg(const std::vector<std::string>& arguments) const;

    std::filesystem::path miniWindowProgram() const;
    // A program of the tests' own, by file name.
    std::filesystem::path testProgram(const std::string& name) const;

private:
    std::filesystem::path m_programs;
    std::map<std::string, std::string> m_environment;
};

// The answer's value of `key` as a number; fails the test when missing.
long long numberOf(const WineSession::Answer& answer, const std::string& key);

} // namespace norva::testing
