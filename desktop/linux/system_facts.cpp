/*
 * Gathers the facts the card depends on from the session bus, the Qt palette, the locale and the
 * clock. The colour scheme is a blocking portal query with a fallback to the palette. The watcher
 * carries no values: it only signals that something changed, and a listener has to ask for the
 * facts again.
 */
#include "system_facts.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

namespace norva::mini::desktop {

namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
// A reload waits for the portal at most this long; a desktop without one
// answers at once.
constexpr int portalTimeoutMs = 1000;

std::optional<QVariant> readSetting(const QDBusConnection& bus, const char* method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
    // An error reply, which includes a timeout or an unknown method, gives nothing, so the caller
    // can try the other method name.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    // ReadOne answers the value in one variant, the older Read in two.
    QVariant value = reply.arguments().first();
    // Unwrapping until no D-Bus variant is left makes both reply shapes end in the same plain
    // value.
    while (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

std::optional<bool> portalPrefersDark(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    auto value = readSetting(bus, "ReadOne");
    if (!value) {
        value = readSetting(bus, "Read");
    }
    // Stays false when neither method answered, so a missing value and one that is not a number
    // both give nothing.
    bool isNumber = false;
    const uint scheme = value ? value->toUInt(&isNumber) : 0;
    if (!isNumber) {
        return std::nullopt;
    }
    // Only 1 counts as dark. Any other number gives false rather than nothing, so the palette is
    // then not consulted.
    return scheme == 1;
}

SystemFacts currentSystemFacts() {
    SystemFacts facts;
    facts.prefersDark =
        portalPrefersDark(QDBusConnection::sessionBus())
            .value_or(QGuiApplication::palette().color(QPalette::Window).lightness() < 128);
    facts.englishUi = QLocale::system().language() == QLocale::English;
    const QDate today = QDate::currentDate();
    facts.today = LocalDate{today.year(), today.month(), today.day()};
    return facts;
}

SystemFactsWatcher::SystemFactsWatcher(QObject* parent)
    : QObject(parent) {
    // The signal arrives over the bus, so the slot is named by a string; its parameter types must
    // stay in step with the slot's declaration or the connection fails at run time.
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface,
                                          QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void SystemFactsWatcher::settingChanged(const QString& nameSpace, const QString&,
                                        const QDBusVariant&) {
    if (nameSpace == QStringLiteral("org.freedesktop.appearance")) {
        emit changed();
    }
}

} // namespace norva::mini::desktop
