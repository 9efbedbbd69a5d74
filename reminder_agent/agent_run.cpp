/*
 * Runs the reminder agent under a lock file that is held until the event loop ends, so the lock
 * covers the agent's whole life.
 */
#include "agent_run.h"

#include "reminder_agent.h"

#include <QDir>
#include <QLocale>
#include <QLockFile>

namespace norva {

int runReminderAgent(QCoreApplication& app, const QString& folder, ReminderNotifier& notifier) {
    if (!QDir().mkpath(folder)) {
        return 0;
    }
    QLockFile onlyOne(QDir(folder).filePath(QStringLiteral("reminder_agent.lock")));
    if (!onlyOne.tryLock(0)) {
        return 0;
    }
    const bool systemChinese = QLocale::system().language() == QLocale::Chinese;
    ReminderAgent agent(folder, notifier, systemChinese);
    // Queued, because a finish during start() comes before exec(), where a direct quit() would
    // have no effect.
    QObject::connect(&agent, &ReminderAgent::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    agent.start();
    return app.exec();
}

} // namespace norva
