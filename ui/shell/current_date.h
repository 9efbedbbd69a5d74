#pragma once

#include "shell/app_singleton.h"
#include "state/provider_container.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace norva {

// Declared only: moc cannot read <compare>, which civil_date.h opens with.
class CivilDate;

// The app's one clock of today's date, kept current while the app runs: it
// looks at its source every minute and whenever the app becomes active (a
// machine that wakes on a later day), and moves the container's today on a
// new date, which has the day list read and counted again. The screens and
// the widget's snapshot all take today from it.
class CurrentDate : public QObject {
    Q_OBJECT
    // YYYY-MM-DD.
    Q_PROPERTY(QString today READ todayText NOTIFY todayChanged)

public:
    // The device's date in the app; a fixed one in tests.
    using TodaySource = std::function<CivilDate()>;

    CurrentDate(state::ProviderContainer& container, TodaySource todaySource);
    ~CurrentDate() override;

    CivilDate today() const;
    QString todayText() const;

    // Looks at the clock now.
    Q_INVOKABLE void check();

signals:
    void todayChanged();

private:
    state::ProviderContainer& m_container;
    TodaySource m_todaySource;
    QTimer m_minutes;
};

} // namespace norva
