// norva for Linux desktops: the window the user starts, around the engine
// that runs the app from the data folder beside this program.

#include "host_window.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);

    const std::filesystem::path dataFolder =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "data";

    norva::host::HostWindow window(norva::engine::EngineProject::fromDataFolder(
        dataFolder, norva::engine::EngineProject::programArguments()));
    if (!window.create(QStringLiteral("澜记"), QSize(1280, 720))) {
        return 1;
    }
    return QGuiApplication::exec();
}
