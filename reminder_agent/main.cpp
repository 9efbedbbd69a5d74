// The reminder agent "norva_reminders": started with the desktop session and
// by the app whenever it writes reminders, one per user; fires the reminders
// of the shared schedule while the app is closed as well as while it runs.

#include "agent_run.h"
#include "app_link_opener.h"
#include "command_line.h"
#include "day_link.h"
#include "dbus_reminder_notifier.h"
#include "local_sockets.h"
#include "shared_file.h"

#include <QCoreApplication>
#include <QDBusConnection>

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Fires the reminders of Norva's days, whether the app runs or not."));
    if (const auto exitCode = norva::mini::desktop::endBeforeStart(options, argc, argv)) {
        return *exitCode;
    }
    QCoreApplication app(argc, argv);
    const std::optional<QString> folder = norva::mini::desktop::sharedFolder();
    if (!folder) {
        return 0;
    }
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString appSocket = norva::userSocketName(norva::openRequestSocketName);
    norva::DbusReminderNotifier notifier(
        QDBusConnection::sessionBus(), [&](const std::string& dayId) {
            norva::mini::desktop::openLinkInApp(folder, programFolder, appSocket,
                                                norva::dayLink(dayId));
        });
    return norva::runReminderAgent(app, *folder, notifier);
}
