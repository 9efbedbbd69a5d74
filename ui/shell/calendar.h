#pragma once

#include "shell/app_singleton.h"
#include "state/provider_container.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QTimer>
#include <functional>

namespace norva {

// Declared only: moc cannot read <compare>, which civil_date.h opens with.
class CivilDate;

// Today's date for the screens, kept current while the app runs: it looks at
// the clock every minute and whenever the app becomes active (a machine that
// wakes on a later day), and on a new date has the day list read and counted
// again. One per process, made by the app before its first screen loads.
class Calendar : public QObject, public AppSingleton<Calendar> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // YYYY-MM-DD.
    Q_PROPERTY(QString today READ todayText NOTIFY todayChanged)

public:
    using TodaySource = std::function<CivilDate()>;

    // Reads the device's date.
    explicit Calendar(state::ProviderContainer& container);
    Calendar(state::ProviderContainer& container, TodaySource todaySource);
    ~Calendar() override;

    CivilDate today() const;
    QString todayText() const;

    // Today from the app's calendar, or the device's date where none is made.
    static CivilDate currentToday();

    // Looks at the clock now.
    Q_INVOKABLE void check();

signals:
    void todayChanged();

private:
    state::ProviderContainer& m_container;
    TodaySource m_todaySource;
    // Days since 1970-01-01.
    int m_today;
    QTimer m_minutes;
};

} // namespace norva
