#include "shell/calendar.h"

#include "days/civil_date.h"
#include "services/providers.h"

#include <QGuiApplication>
#include <utility>

namespace norva {

namespace {

constexpr int minute = 60 * 1000;

} // namespace

Calendar::Calendar(state::ProviderContainer& container)
    : Calendar(container, &CivilDate::today) {}

Calendar::Calendar(state::ProviderContainer& container, TodaySource todaySource)
    : m_container(container)
    , m_todaySource(std::move(todaySource))
    , m_today(m_todaySource().dayNumber()) {
    // A timer sleeps with the machine: the first tick after waking notices
    // the new day, and activation usually notices it sooner.
    m_minutes.setInterval(minute);
    connect(&m_minutes, &QTimer::timeout, this, &Calendar::check);
    m_minutes.start();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) {
                        check();
                    }
                });
    }
}

Calendar::~Calendar() = default;

CivilDate Calendar::currentToday() {
    const Calendar* calendar = instance();
    return calendar ? calendar->today() : CivilDate::today();
}

CivilDate Calendar::today() const {
    return CivilDate::fromDayNumber(m_today);
}

QString Calendar::todayText() const {
    return QString::fromStdString(today().toIso());
}

void Calendar::check() {
    const int now = m_todaySource().dayNumber();
    if (now == m_today) {
        return;
    }
    // Also when the clock was set back: every count is as of the new date.
    m_today = now;
    m_container.invalidate(eventsProvider);
    emit todayChanged();
}

} // namespace norva
