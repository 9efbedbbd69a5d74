/*
 * Builds the scenes of days kept by the lunar calendar. lunarDay makes a yearly day and derives
 * its Gregorian date, storeLunarDays stores the set, and lunarScene opens a route over home with
 * those days in place. The two afterShown helpers then switch a new day to the lunar calendar or
 * open the month list.
 */
#include "days/lunar_calendar.h"
#include "screenshots/scene.h"
#include "support/event_builder.h"
#include "support/wait_until.h"

#include <QMetaObject>
#include <QQmlProperty>
#include <string>
#include <vector>

namespace norva::testing {

namespace {

const QUrl app(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml"));

// Adding 10 keeps the ending two digits long for n from 0 to 89, and so the id at its full length:
// 1 gives an ending of 000000000111.
std::string lunarId(int n) {
    return "00000000-0000-4000-8000-0000000001" + std::to_string(10 + n);
}

// A yearly lunar day; its Gregorian date follows from the lunar one.
EventFields lunarDay(int n, const char* title, LunarDate date, const char* cover) {
    // The 2000-01-01 only fills the parameter; the converted lunar date replaces it below.
    EventFields fields = dayFields(EventType::anniversary, "2000-01-01", title, lunarId(n));
    fields.lunarDate = date;
    fields.targetDate = LunarCalendar::toGregorian(date);
    fields.anniversaryFreq = AnniversaryFreq::year;
    fields.anniversaryInterval = 1;
    fields.theme = Json{{"cover", cover}};
    return fields;
}

// An ordinary birthday, one in a leap month, one on a 30th, a lunar
// memorial counted by months, and a Gregorian day among them.
void storeLunarDays(AppQmlWindow& window) {
    // A lunar date reads year, month, leap month or not, day: {1963, 4, true, 1} is the first of
    // the leap fourth month of 1963.
    std::vector<EventFields> days = {
        lunarDay(0, "Grandpa's birthday", {1950, 8, false, 15}, "ocean"),
        lunarDay(1, "Mum's birthday", {1963, 4, true, 1}, "lavender"),
        lunarDay(2, "Family dinner", {1984, 12, false, 30}, "sunset"),
        lunarDay(3, "Monthly offering", {2020, 1, false, 1}, "forest"),
        dayFields(EventType::countdown, "2031-07-14", "Launch day", lunarId(4)),
    };
    // Index 3 is the monthly offering. lunarDay made it yearly, so only the frequency changes and
    // the interval stays 1.
    days[3].anniversaryFreq = AnniversaryFreq::month;
    for (const EventFields& day : days) {
        window.services().events().upsert(Event(day), false);
    }
}

Scene lunarScene(
    const QString& name, QSize size, std::string location,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {}) {
    return Scene{
        .name = QStringLiteral("lunar-") + name,
        .page = app,
        .size = size,
        .prepare =
            [location = std::move(location)](AppQmlWindow& window) {
                storeLunarDays(window);
                window.router().go("/");
                // Home is already there; any other location is pushed over it and can go back to
                // it.
                if (location != "/") {
                    window.router().push(location);
                }
            },
        .afterShown = std::move(afterShown),
    };
}

// A new day switched to the lunar calendar.
void chooseLunar(AppQmlWindow& window) {
    if (QQuickItem* lunar = window.findShown("segment-lunar")) {
        QMetaObject::invokeMethod(lunar, "clicked");
    }
}

// The month list of the leap-month birthday's form, open.
void openMonths(AppQmlWindow& window) {
    QQuickItem* month = window.findShown("form-lunar-month");
    if (!month) {
        return;
    }
    // The list is the field's own popup object. A field without one reads as null here, and
    // nothing is opened.
    QObject* popup = QQmlProperty::read(month, QStringLiteral("popup")).value<QObject*>();
    if (popup) {
        QMetaObject::invokeMethod(popup, "open");
    }
}

} // namespace

std::vector<Scene> lunarScenes() {
    const QSize narrow(420, 900);
    const QSize wide(1280, 800);
    // Day 1 is the leap-month birthday; this is its detail route, and adding /edit gives its form.
    const std::string leapDay = "/events/" + lunarId(1);
    return {
        lunarScene(QStringLiteral("home-narrow"), narrow, "/"),
        lunarScene(QStringLiteral("home-wide"), wide, "/"),
        lunarScene(QStringLiteral("detail"), narrow, leapDay),
        lunarScene(QStringLiteral("form-narrow"), narrow, leapDay + "/edit"),
        lunarScene(QStringLiteral("form-wide"), wide, leapDay + "/edit"),
        lunarScene(QStringLiteral("form-months"), narrow, leapDay + "/edit", openMonths),
        lunarScene(QStringLiteral("form-new"), narrow, "/events/new", chooseLunar),
    };
}

} // namespace norva::testing
