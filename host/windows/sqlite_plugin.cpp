#include "sqlite_plugin.h"

#include <cstdio>
#include <sqlite3.h>

extern "C" void SqlitePluginRegisterWithRegistrar(norva::engine::PluginRegistrar* registrar) {
    const int status = sqlite3_initialize();
    if (status != SQLITE_OK) {
        // The app's database reports the failure to the user when it opens.
        std::fprintf(stderr, "norva: %s: SQLite does not start: %s\n",
                     registrar->pluginName().c_str(), sqlite3_errstr(status));
    }
}
