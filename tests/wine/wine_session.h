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

    // The folder of the MinGW tree's programs.
    explicit WineSession(std::filesystem::path programsFolder);

    // The Windows path of a Linux one (Wine's drive Z: is the root).
    static std::string windowsPath(const std::filesystem::path& path);

    // One probe command; its "key=value" lines.
    Answer probe(const std::vector<std::string>& arguments) const;
    // Starts the probe without waiting; its lines go to `output`.
    void probeInBackground(const std::vector<std::string>& arguments,
                           const std::filesystem::path& output) const;
    // The client area of the mini window as the screen shows it.
    QImage capture(const std::filesystem::path& bitmapFile) const;
    // Wine's "reg" tool with these arguments, which must succeed.
    void reg(const std::vector<std::string>& arguments) const;

    std::filesystem::path miniWindowProgram() const;
    std::filesystem::path standInHostProgram() const;

private:
    std::filesystem::path m_programs;
};

// The answer's value of `key` as a number; fails the test when missing.
long long numberOf(const WineSession::Answer& answer, const std::string& key);

} // namespace norva::testing
