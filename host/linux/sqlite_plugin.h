#pragma once

#include "engine/plugin_registrar.h"

namespace norva::host {

inline constexpr const char* sqlitePluginName = "SqlitePlugin";

// The SQLite plug-in: readies the SQLite library for the app's database
// before the app runs. Throws std::runtime_error when SQLite cannot start.
void registerSqlitePlugin(engine::PluginRegistrar& registrar);

} // namespace norva::host
