// norva_mini_window for Linux desktops: the card of the chosen day, kept on
// the desktop, single instance per user.

#include "app_opener.h"
#include "instance_channel.h"
#include "mini_window.h"
#include "shared_file.h"
#include "system_facts.h"
#include "termination.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    using namespace norva::mini::desktop;
    QGuiApplication application(argc, argv);

    InstanceChannel instance(InstanceChannel::defaultName());
    if (instance.claim() == InstanceChannel::Claim::handedOver) {
        return 0;
    }

    const std::optional<QString> folder = sharedFolder();
    MiniWindow window(folder, AppOpener::nextToThisProgram(folder));
    QObject::connect(&instance, &InstanceChannel::reloadRequested, &window, &MiniWindow::reload);
    SystemFactsWatcher desktopSettings;
    QObject::connect(&desktopSettings, &SystemFactsWatcher::changed, &window, &MiniWindow::reload);
    TerminationCloser closer(window);

    window.show();
    return QGuiApplication::exec();
}
