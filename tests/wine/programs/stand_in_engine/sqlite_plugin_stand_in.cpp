// The SQLite plug-in library's entry point as the stand-in supplies it: the
// stand-in's app keeps no database, so registering only notes who asked.
#include "call_record.h"
#include "engine/plugin_registrar.h"

extern "C" void SqlitePluginRegisterWithRegistrar(norva::engine::PluginRegistrar* registrar) {
    norva::testing::stand_in::record("plugin registered: " + registrar->pluginName());
}
