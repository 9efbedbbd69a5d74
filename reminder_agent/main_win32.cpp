// The reminder agent "norva_reminders.exe" for Windows: started with the
// session from the Run key and by the app whenever it writes reminders, one
// per user; fires the shared schedule's reminders as balloons of the
// notification area while the app is closed as well as while it runs.

#include "agent_run.h"
#include "balloon_reminder_notifier_win32.h"
#include "shared_files_win32.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<std::wstring> folder = norva::mini::win32::dataFolder();
    if (!folder) {
        return 0;
    }
    norva::BalloonReminderNotifier notifier;
    return norva::runReminderAgent(app, QString::fromStdWString(*folder), notifier);
}
