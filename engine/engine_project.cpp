/*
 * Derives the paths of the assets and of the platform's app library from one data folder, without
 * checking that either exists.
 */
#include "engine/engine_project.h"

namespace norva::engine {

namespace {

#ifdef _WIN32
constexpr const char* appLibraryName = "app.dll";
#else
constexpr const char* appLibraryName = "libapp.so";
#endif

} // namespace

EngineProject EngineProject::fromDataFolder(const std::filesystem::path& dataFolder,
                                            std::vector<std::string> entrypointArguments) {
    return {dataFolder / "assets", dataFolder / appLibraryName, std::move(entrypointArguments)};
}

} // namespace norva::engine
