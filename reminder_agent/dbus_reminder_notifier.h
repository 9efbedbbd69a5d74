#pragma once

#include "reminder_notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

namespace norva {

// The freedesktop notification service on the session bus. Each notice
// carries a default action, so that a click on it (its ActionInvoked
// signal) opens the day it reminds of.
class DbusReminderNotifier final : public QObject, public ReminderNotifier {
    Q_OBJECT

public:
    using OpenDay = std::function<void(const std::string& dayId)>;

    DbusReminderNotifier(QDBusConnection bus, OpenDay openDay);

    bool show(const ReminderNotice& notice) override;
    bool anyShown() const override { return !m_shown.empty(); }

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    OpenDay m_openDay;
    // The day of each notice still on screen, by the service's id.
    std::map<uint, std::string> m_shown;
};

} // namespace norva
