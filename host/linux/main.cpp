// norva for Linux desktops: the window the user starts, around the engine
// that runs the app from the data folder beside this program.

#include "host_window.h"

#include <QDir>
#include <QGuiApplication>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);

    // What Qt did not take for itself goes to the app.
    std::vector<std::string> arguments;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) {
        arguments.push_back(given[i].toStdString());
    }
    const std::filesystem::path dataFolder =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "data";

    norva::host::HostWindow window(
        norva::engine::EngineProject::fromDataFolder(dataFolder, std::move(arguments)));
    if (!window.create(QStringLiteral("澜记"), QSize(1280, 720))) {
        return 1;
    }
    return QGuiApplication::exec();
}
