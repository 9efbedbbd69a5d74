#pragma once

#include "card_model.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace norva::mini::desktop {

// The desktop portal's colour scheme over `bus`: whether the user prefers
// dark colours, or nothing when no portal answers.
std::optional<bool> portalPrefersDark(const QDBusConnection& bus);

// What the desktop says now: dark from the portal on the session bus, else
// from the palette's window colour; English from the system locale; today
// from the local clock.
SystemFacts currentSystemFacts();

// Tells when the portal's settings change, so that the card follows a switch
// of the colour scheme at once instead of at the next minute.
class SystemFactsWatcher : public QObject {
    Q_OBJECT
public:
    explicit SystemFactsWatcher(QObject* parent = nullptr);

signals:
    void changed();

private slots:
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

} // namespace norva::mini::desktop
