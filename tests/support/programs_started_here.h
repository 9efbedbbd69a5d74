#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <csignal>
#include <filesystem>
#include <string>

namespace norva::testing {

// Ends every process whose environment names `runtime` as its runtime
// folder: the programs a test's norva started on its own (the mini window,
// the reminder agent) end with the test.
inline void endProgramsOfRuntime(const std::filesystem::path& runtime) {
    const std::string mark = "XDG_RUNTIME_DIR=" + runtime.string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        QFile environ(QString::fromStdString(entry.path().string() + "/environ"));
        if (!environ.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> variables = environ.readAll().split('\0');
        if (variables.contains(QByteArray::fromStdString(mark))) {
            ::kill(std::stoi(pid), SIGTERM);
        }
    }
}

} // namespace norva::testing
