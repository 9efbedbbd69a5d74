#include "engine/engine_project.h"

#include <QCoreApplication>
#include <QStringList>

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

std::vector<std::string> EngineProject::programArguments() {
    std::vector<std::string> arguments;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) {
        arguments.push_back(given[i].toStdString());
    }
    return arguments;
}

} // namespace norva::engine
