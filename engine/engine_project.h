#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace norva::engine {

// What the engine runs: the app library and its assets, found in one data
// folder (usually "data" next to the host program), and the arguments the
// host hands to the app's entry point.
struct EngineProject {
    std::filesystem::path assetsFolder;
    std::filesystem::path appLibrary;
    std::vector<std::string> entrypointArguments;

    static EngineProject fromDataFolder(const std::filesystem::path& dataFolder,
                                        std::vector<std::string> entrypointArguments);

    // The running program's arguments after its name, as UTF-8, less what
    // Qt took for itself: what a host hands to the app.
    static std::vector<std::string> programArguments();
};

} // namespace norva::engine
