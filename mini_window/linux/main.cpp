// norva_mini_window for Linux desktops: the card of the chosen day, kept on
// the desktop, single instance per user.

#include "app_opener.h"
#include "command_line.h"
#include "local_request_channel.h"
#include "mini_window.h"
#include "shared_file.h"
#include "system_facts.h"
#include "termination.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    using namespace norva::mini::desktop;
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("The card of the day chosen in Norva, kept on the desktop."));
    // A returned value ends the program with that exit code before QGuiApplication is constructed,
    // so this path needs no display.
    if (const auto exitCode = endBeforeStart(options, argc, argv)) {
        return *exitCode;
    }
    QGuiApplication application(argc, argv);

    // The claim comes before the window is built, so a start that hands over returns without
    // showing a card.
    LocalRequestChannel instance(LocalRequestChannel::miniWindowName(), "reload");
    if (instance.claim() == LocalRequestChannel::Claim::handedOver) {
        return 0;
    }

    const std::optional<QString> folder = sharedFolder();
    MiniWindow window(folder, AppOpener::nextToThisProgram(folder));
    QObject::connect(&instance, &LocalRequestChannel::requested, &window, &MiniWindow::reload);
    SystemFactsWatcher desktopSettings;
    QObject::connect(&desktopSettings, &SystemFactsWatcher::changed, &window, &MiniWindow::reload);
    // Declared after the window and so destroyed before it: the closer holds a reference to the
    // window, which must stay valid for as long as a signal can arrive.
    TerminationCloser closer(window);

    window.show();
    return QGuiApplication::exec();
}
