#pragma once

#include "engine/plugin_registrar.h"

// The SQLite plug-in library that is linked with the program: it supplies
// SQLite to the app's database once registered with the registrar the engine
// gives for its name.
extern "C" void SqlitePluginRegisterWithRegistrar(norva::engine::PluginRegistrar* registrar);

namespace norva::host {

inline constexpr const char* sqlitePluginName = "SqlitePlugin";

} // namespace norva::host
