/*
 * Starts the SQLite library and turns a failing status into an exception that names the plug-in,
 * which HostWindow::create catches and prints.
 */
#include "sqlite_plugin.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace norva::host {

void registerSqlitePlugin(engine::PluginRegistrar& registrar) {
    const int status = sqlite3_initialize();
    if (status != SQLITE_OK) {
        throw std::runtime_error(registrar.pluginName() +
                                 ": SQLite does not start: " + sqlite3_errstr(status));
    }
}

} // namespace norva::host
