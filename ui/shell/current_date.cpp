#include "shell/current_date.h"

#include "days/civil_date.h"
#include "services/providers.h"

#include <QGuiApplication>
#include <utility>

namespace norva {

namespace {

constexpr int minute = 60 * 1000;

} // namespace

CurrentDate::CurrentDate(state::ProviderContainer& container, TodaySource todaySource)
    : m_container(container)
    , m_todaySource(std::move(todaySource)) {
    check();
    // A timer sleeps with the machine: the first tick after waking notices
    // the new day, and activation usually notices it sooner.
    m_minutes.setInterval(minute);
    connect(&m_minutes, &QTimer::timeout, this, &CurrentDate::check);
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

CurrentDate::~CurrentDate() = default;

CivilDate CurrentDate::today() const {
    return m_container.read(todayProvider);
}

QString CurrentDate::todayText() const {
    return QString::fromStdString(today().toIso());
}

void CurrentDate::check() {
    const CivilDate now = m_todaySource();
    if (now == today()) {
        return;
    }
    // Also when the clock was set back: every count is as of the new date.
    m_container.set(todayProvider, now);
    emit todayChanged();
}

} // namespace norva
