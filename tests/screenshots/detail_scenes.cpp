/*
 * Builds the screenshot scenes of the page that shows a single day. Each scene stores one category
 * and one day, goes to the home screen and pushes the day's page on top, always under the same id.
 * Small functions supply the basic kinds of day, and scenes with a reminder, a long text or
 * another id take one of these and change a single field. Two scenes also switch the unit after
 * the page is shown.
 */
#include "days/category.h"
#include "screenshots/scene.h"
#include "support/event_builder.h"

#include <QQmlProperty>
#include <string>

namespace norva::testing {

namespace {

// The day functions store under this id and detailOf() opens it, so a day stored under another id
// is not found.
const std::string dayId = "00000000-0000-4000-8000-00000000000a";
const std::string categoryId = "00000000-0000-4000-8000-0000000000c1";

// Takes a function and not a finished day: the fields are made only when the scene is prepared.
Scene detailOf(
    const QString& name, std::function<EventFields()> day,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {}) {
    return Scene{
        .name = QStringLiteral("detail-") + name,
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = QSize(420, 860),
        .prepare =
            [day = std::move(day)](AppQmlWindow& window) {
                // Stored in every scene, even where the day names no category, as with countUp()
                // and pastCountdown().
                window.services().categories().upsert(
                    Category(CategoryFields{.clientId = categoryId, .name = "Family"}), false);
                window.services().events().upsert(Event(day()), false);
                // Reached from the home screen, as the user does.
                window.router().go("/");
                // Pushed, not gone to, so that the home screen stays beneath it in the history.
                window.router().push("/events/" + dayId);
            },
        .afterShown = std::move(afterShown),
    };
}

EventFields countdown() {
    EventFields fields = dayFields(EventType::countdown, "2031-07-14", "Launch day", dayId);
    fields.theme = Json{{"cover", "ocean"}};
    fields.note = "Pack the night before.";
    fields.categoryClientId = categoryId;
    fields.pinned = true;
    return fields;
}

EventFields countUp() {
    EventFields fields = dayFields(EventType::countUp, "2016-04-02", "Together", dayId);
    fields.theme = Json{{"cover", "sunrise"}};
    return fields;
}

// Repeats every year from 1990 on, on 21 September.
EventFields anniversary() {
    EventFields fields = dayFields(EventType::anniversary, "1990-09-21", "Mum's birthday", dayId);
    fields.anniversaryFreq = AnniversaryFreq::year;
    fields.anniversaryInterval = 1;
    fields.theme = Json{{"cover", "lavender"}};
    fields.categoryClientId = categoryId;
    return fields;
}

// A countdown whose day has passed.
EventFields pastCountdown() {
    EventFields fields = dayFields(EventType::countdown, "2021-05-03", "Old deadline", dayId);
    fields.theme = Json{{"cover", "slate"}};
    return fields;
}

// Sets the screen's unit property directly, without a click, so it has to run after the page
// exists.
void showYearsMonthsDays(AppQmlWindow& window) {
    QQmlProperty::write(window.find("event-detail-screen"), QStringLiteral("unit"),
                        QStringLiteral("ymd"));
}

} // namespace

std::vector<Scene> detailScenes() {
    return {
        detailOf(QStringLiteral("countdown"), countdown),
        detailOf(QStringLiteral("count-up"), countUp),
        detailOf(QStringLiteral("anniversary"), anniversary),
        detailOf(QStringLiteral("ymd"), countUp, showYearsMonthsDays),
        detailOf(QStringLiteral("reminders"),
                 [] {
                     // Reminders at 08:30 on the day itself and 7 and 30 days ahead: for 21
                     // September that is 21 September, 14 September and 22 August.
                     EventFields fields = anniversary();
                     fields.reminder = Json{{"days_before", {0, 7, 30}}, {"time_of_day", "08:30"}};
                     return fields;
                 }),
        detailOf(QStringLiteral("past"), pastCountdown),
        detailOf(QStringLiteral("past-ymd"), pastCountdown, showYearsMonthsDays),
        detailOf(QStringLiteral("long-title"),
                 [] {
                     // Only the title differs from the plain countdown; cover, note, category and
                     // pin stay, so the long title is seen among all of them.
                     EventFields fields = countdown();
                     fields.title = "The day we finally move into the house by the lake, "
                                    "with everyone there";
                     return fields;
                 }),
        detailOf(QStringLiteral("long-note"),
                 [] {
                     // Has both a text long enough to wrap and a line break of its own.
                     EventFields fields = anniversary();
                     fields.note =
                         "Book the table at the corner restaurant two weeks ahead, order the "
                         "lemon cake from the bakery on Friday, and call Aunt Lin so she can "
                         "bring the photo album.\nRemember the card!";
                     return fields;
                 }),
        detailOf(QStringLiteral("missing"),
                 [] {
                     // Stored under a different id while the page still opens dayId, so the page
                     // is asked for a day that does not exist although the store is not empty.
                     EventFields fields = countUp();
                     fields.clientId = "00000000-0000-4000-8000-0000000000ee";
                     return fields;
                 }),
    };
}

} // namespace norva::testing
