/*
 * Shows reminders through the desktop's notification service over D-Bus and turns its signals back
 * into opened days. A successful call stores the service's id with the day; a click looks that id
 * up, and a close removes it. The service's signals can concern other programs' notices too, and
 * the map of stored ids tells them apart.
 */
#include "dbus_reminder_notifier.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace norva {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");

} // namespace

// Subscribes before any notice is sent, so that no click or close of one is missed.
DbusReminderNotifier::DbusReminderNotifier(QDBusConnection bus, OpenDay openDay)
    : m_bus(std::move(bus))
    , m_openDay(std::move(openDay)) {
    m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

bool DbusReminderNotifier::show(const ReminderNotice& notice) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The default action has no button of its own: a click on the notice is it.
    const QStringList actions = {defaultAction, QStringLiteral("Open")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("norva"));
    hints.insert(QStringLiteral("category"), QStringLiteral("reminder"));
    // The 0 replaces no earlier notice, and the -1 leaves the display time to the service.
    call << QStringLiteral("Norva") << uint(0) << QStringLiteral("norva")
         << QString::fromStdString(notice.title) << QString::fromStdString(notice.body) << actions
         << hints << int(-1);
    // Waits up to 10 seconds for the reply, whose id is the key for later signals.
    const QDBusReply<uint> reply = m_bus.call(call, QDBus::Block, 10000);
    if (!reply.isValid()) {
        qWarning("The notification service did not take a reminder: %s",
                 qPrintable(reply.error().message()));
        return false;
    }
    m_shown.insert_or_assign(reply.value(), notice.dayId);
    return true;
}

void DbusReminderNotifier::actionInvoked(uint id, const QString& action) {
    const auto shown = m_shown.find(id);
    if (shown == m_shown.end() || action != defaultAction) {
        return;
    }
    m_openDay(shown->second);
}

void DbusReminderNotifier::notificationClosed(uint id, uint) {
    // A close of another program's notice erases nothing and so cannot report an empty screen.
    if (m_shown.erase(id) == 1 && m_shown.empty()) {
        allGone();
    }
}

} // namespace norva
