// norva for Linux desktops: the window the user starts, around the engine
// that runs the app from the data folder beside this program. One runs per
// user: a second start hands its link to the first and ends.

#include "command_line.h"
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

// The options the app reads once it runs (the engine's arguments): told
// here, so that a mistyped one is refused before anything starts.
void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Norva: the days that matter, counted."));
    parser.addPositionalArgument(QStringLiteral("link"),
                                 QStringLiteral("A norva: link to open, e.g. norva://events/ID."),
                                 QStringLiteral("[link]"));
    parser.addOption({QStringLiteral("sync-server"),
                      QStringLiteral("Sync with the server at URL instead of the usual one."),
                      QStringLiteral("URL")});
    parser.addOption(
        {QStringLiteral("self-test"), QStringLiteral("Load every screen, report, and quit.")});
    QCommandLineOption pullInterval(QStringLiteral("sync-pull-interval"),
                                    QStringLiteral("Pull from the server every SECONDS."),
                                    QStringLiteral("SECONDS"));
    QCommandLineOption firstFrame(QStringLiteral("quit-after-first-frame"),
                                  QStringLiteral("Quit once the first frame is shown."));
    for (QCommandLineOption* forTests : {&pullInterval, &firstFrame}) {
        forTests->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*forTests);
    }
}

} // namespace

int main(int argc, char** argv) {
    using norva::mini::desktop::LocalRequestChannel;
    QCommandLineParser options;
    describeOptions(options);
    if (const auto exitCode = norva::mini::desktop::endBeforeStart(options, argc, argv)) {
        return *exitCode;
    }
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
