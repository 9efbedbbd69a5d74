// norva for Linux desktops: the window the user starts, around the engine
// that runs the app from the data folder beside this program. One runs per
// user: a second start hands its link to the first and ends.

#include "host_window.h"
#include "link_argument.h"
#include "local_request_channel.h"
#include "local_sockets.h"

#include <QGuiApplication>
#include <algorithm>

namespace {

// A self-test checks this very program, so it never hands over to a
// running one.
bool runsAlone(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), "--self-test") != arguments.end();
}

} // namespace

int main(int argc, char** argv) {
    using norva::mini::desktop::LocalRequestChannel;
    QGuiApplication application(argc, argv);
    // Desktops match the window to norva.desktop, its name and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("norva"));

    const std::vector<std::string> arguments = norva::engine::EngineProject::programArguments();
    if (const auto link = norva::host::norvaLinkArgument(arguments)) {
        norva::host::leaveLinkForApp(*link);
    }
    LocalRequestChannel openRequests(norva::userSocketName(norva::openRequestSocketName), "open");
    if (!runsAlone(arguments) && openRequests.claim() == LocalRequestChannel::Claim::handedOver) {
        return 0;
    }

    const std::filesystem::path dataFolder =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "data";
    norva::host::HostWindow window(
        norva::engine::EngineProject::fromDataFolder(dataFolder, arguments));
    if (!window.create(QStringLiteral("澜记"), QSize(1280, 720))) {
        return 1;
    }
    QObject::connect(&openRequests, &LocalRequestChannel::requested, &window,
                     &norva::host::HostWindow::openRequested);
    return QGuiApplication::exec();
}
