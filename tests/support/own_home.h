#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcessEnvironment>
#include <csignal>
#include <filesystem>
#include <string>

namespace norva::testing {

// The environment of a program run as a user would run it, in a home of its
// own under `folder`: its data, shared files and sockets there (the sockets in
// `runtime`, made here, which only the user can enter), an English system.
inline QProcessEnvironment ownHomeEnvironment(const std::filesystem::path& folder,
                                              const std::filesystem::path& runtime) {
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const auto path = [](const std::filesystem::path& file) {
        return QString::fromStdString(file.string());
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", path(folder / "home"));
    environment.insert("XDG_DATA_HOME", path(folder / "data"));
    environment.insert("XDG_CONFIG_HOME", path(folder / "config"));
    environment.insert("XDG_RUNTIME_DIR", path(runtime));
    environment.insert("LOCALAPPDATA", path(folder / "local"));
    environment.insert("LANG", "en_US.UTF-8");
    environment.insert("LC_ALL", "en_US.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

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
