/*
 * Builds the scenes of the day form. Each scene has two halves: prepare stores the categories and
 * perhaps a day and walks the router to the form, and afterShown then acts on the loaded page as a
 * user would. The acting helpers look items up by object name and invoke their signals by name, so
 * they depend on the names given in the QML. formOf joins both halves with a size, and formScenes
 * lists the pairs. The ids are fixed, so that stored days, their categories and the routes agree.
 */
#include "days/category.h"
#include "screenshots/scene.h"
#include "support/event_builder.h"
#include "support/wait_until.h"

#include <QMetaObject>
#include <QQmlProperty>
#include <string>

namespace norva::testing {

namespace {

const std::string dayId = "00000000-0000-4000-8000-00000000000a";
const std::string familyId = "00000000-0000-4000-8000-0000000000c1";
const std::string workId = "00000000-0000-4000-8000-0000000000c2";

const QSize wide(1280, 800);
const QSize narrow(600, 1000);

// Only the width counts: 1280 by 720 is also wide, so the title-error scene is named
// form-title-error-wide.
QString sizeName(QSize size) {
    return size.width() >= wide.width() ? QStringLiteral("-wide") : QStringLiteral("-narrow");
}

// Run before any day is stored, so that the category id an anniversary carries already has its
// category.
void storeCategories(AppQmlWindow& window) {
    window.services().categories().upsert(
        Category(CategoryFields{.clientId = familyId, .name = "Family", .sortOrder = 0}), false);
    window.services().categories().upsert(
        Category(CategoryFields{.clientId = workId, .name = "Work", .sortOrder = 1}), false);
}

EventFields anniversary() {
    // Steps of two months from 31 January reach March, May and July, which have a 31st, and then
    // September, which has none.
    EventFields fields = dayFields(EventType::anniversary, "2024-01-31", "Rent day", dayId);
    fields.anniversaryFreq = AnniversaryFreq::month;
    fields.anniversaryInterval = 2;
    fields.categoryClientId = familyId;
    fields.theme = Json{{"cover", "ocean"}};
    fields.note = "Transfer before noon.";
    return fields;
}

// The form as the user reaches it: a new day from home, an edit from the
// day's detail (at `part`: the whole form, or its reminders).
Scene formOf(
    const QString& name, QSize size, std::optional<EventFields> day,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {},
    std::string part = "/edit") {
    return Scene{
        .name = QStringLiteral("form-") + name + sizeName(size),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = size,
        .prepare =
            [day = std::move(day), part = std::move(part)](AppQmlWindow& window) {
                storeCategories(window);
                // Home goes underneath and the form is pushed on top, so the form has a page to go
                // back to.
                window.router().go("/");
                // No day means the form for a new one; part is not used then.
                if (!day) {
                    window.router().push("/events/new");
                    return;
                }
                // Stored before its routes are pushed, so that the detail and the form find the
                // day they name.
                window.services().events().upsert(Event(*day), false);
                window.router().push("/events/" + day->clientId);
                window.router().push("/events/" + day->clientId + part);
            },
        .afterShown = std::move(afterShown),
    };
}

// Passes over an item that is not shown, so a caller that has just opened something must wait for
// the item before pressing it. The signal is invoked directly, without a mouse event, so the
// item's place on the page does not matter.
void press(AppQmlWindow& window, const char* objectName) {
    if (QQuickItem* item = window.findShown(objectName)) {
        QMetaObject::invokeMethod(item, "clicked");
    }
}

void openPicker(AppQmlWindow& window) {
    press(window, "form-date");
}

void openNewCategory(AppQmlWindow& window) {
    press(window, "form-add-category");
    // The field belongs to the dialog the press opens; writing to it needs the item to be there
    // first.
    waitUntil([&] { return window.findShown("category-name-field") != nullptr; });
    QQmlProperty::write(window.findShown("category-name-field"), QStringLiteral("text"),
                        QStringLiteral("Travel"));
}

// A blank title and an interval of 0, saved: the interval's error, where
// the form scrolls to, and the local photo's note.
void failedSave(AppQmlWindow& window) {
    QQuickItem* title = window.findShown("form-title");
    QQmlProperty::write(title, QStringLiteral("text"), QString());
    QMetaObject::invokeMethod(title, "cleared");
    press(window, "cover-localPhoto");
    QQuickItem* interval = window.findShown("anniversary-interval");
    // Qt Quick's text inputs emit textEdited for the user's edits, not for a text set from code,
    // so the signal is invoked by hand after the write.
    QQmlProperty::write(interval, QStringLiteral("text"), QStringLiteral("0"));
    QMetaObject::invokeMethod(interval, "textEdited");
    press(window, "form-save");
}

void scrollToEnd(AppQmlWindow& window) {
    // A frame first, so that contentHeight comes from a finished layout; the frame at the end lets
    // the new position take effect before the caller goes on.
    window.waitForFrame();
    QQuickItem* page = window.findShown("form-page");
    // The furthest scroll position is the content's height less the visible part: 2000 of content
    // in a page 720 high gives 1280.
    QQmlProperty::write(page, QStringLiteral("contentY"),
                        page->property("contentHeight").toReal() - page->height());
    window.waitForFrame();
}

// Save pressed at the foot of a new day's form with no title: the form
// goes back up to the title and its error.
void savedWithoutTitle(AppQmlWindow& window) {
    scrollToEnd(window);
    press(window, "form-save");
}

// A date typed that is no date, left: its error beside it.
void typedNoDate(AppQmlWindow& window) {
    QQuickItem* date = window.findShown("form-date-text");
    // Well formed, but even in the leap year 2024 February ends on the 29th.
    QQmlProperty::write(date, QStringLiteral("text"), QStringLiteral("2024-02-30"));
    // textEdited stands for the typing and editingFinished for leaving the field, so they come in
    // this order.
    QMetaObject::invokeMethod(date, "textEdited");
    QMetaObject::invokeMethod(date, "editingFinished");
}

// Every kind of reminder chosen, with three custom numbers, as another
// device may have stored them.
EventFields withReminders() {
    // Starts from the anniversary, so these scenes differ from its own only in the reminder.
    EventFields fields = anniversary();
    fields.reminder = Json{{"days_before", {0, 1, 7, 10, 30, 100}}, {"time_of_day", "08:30"}};
    return fields;
}

// The custom field opened, a number out of range in it, saved.
void badReminders(AppQmlWindow& window) {
    press(window, "form-reminder-custom");
    // The number field is looked up again after the wait, once the press has brought it up.
    waitUntil([&] { return window.findShown("form-reminder-custom-days") != nullptr; });
    QQuickItem* days = window.findShown("form-reminder-custom-days");
    QQmlProperty::write(days, QStringLiteral("text"), QStringLiteral("400"));
    QMetaObject::invokeMethod(days, "textEdited");
    press(window, "form-save");
}

// Each step waits for the item the next press needs, since press does nothing for one not yet
// shown.
void openYears(AppQmlWindow& window) {
    openPicker(window);
    waitUntil([&] { return window.findShown("date-picker-choose-year") != nullptr; });
    press(window, "date-picker-choose-year");
}

void openMonths(AppQmlWindow& window) {
    openYears(window);
    waitUntil([&] { return window.findShown("date-picker-year-2020") != nullptr; });
    // Another year than the day's own 2024, so the months shown are those of a year just chosen.
    press(window, "date-picker-year-2020");
}

} // namespace

std::vector<Scene> formScenes() {
    std::vector<Scene> scenes;
    // Scene names become file names, so they must differ: the size suffix keeps form-picker-wide
    // apart from form-picker-narrow.
    for (const QSize size : {wide, narrow}) {
        scenes.push_back(formOf(QStringLiteral("new"), size, std::nullopt));
        scenes.push_back(formOf(QStringLiteral("anniversary"), size, anniversary()));
        scenes.push_back(formOf(QStringLiteral("picker"), size, anniversary(), openPicker));
        scenes.push_back(
            formOf(QStringLiteral("new-category"), size, std::nullopt, openNewCategory));
    }
    // The route part is the last parameter, so the empty afterShown has to be written out to reach
    // it.
    for (const QSize size : {wide, narrow}) {
        scenes.push_back(formOf(
            QStringLiteral("reminders"), size, withReminders(), [](AppQmlWindow&) {},
            "/reminders"));
    }
    scenes.push_back(formOf(QStringLiteral("reminder-error"), narrow, withReminders(), badReminders,
                            "/reminders"));
    scenes.push_back(formOf(QStringLiteral("errors"), narrow, anniversary(), failedSave));
    scenes.push_back(
        formOf(QStringLiteral("title-error"), QSize(1280, 720), std::nullopt, savedWithoutTitle));
    scenes.push_back(formOf(QStringLiteral("date-error"), narrow, std::nullopt, typedNoDate));
    scenes.push_back(formOf(QStringLiteral("picker-years"), narrow, anniversary(), openYears));
    scenes.push_back(formOf(QStringLiteral("picker-months"), wide, anniversary(), openMonths));
    // Written out because formOf would either store the day or open a new one; here dayId is asked
    // for with nothing stored under it.
    scenes.push_back(Scene{
        .name = QStringLiteral("form-missing-narrow"),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = narrow,
        .prepare = [](AppQmlWindow& window) { window.router().go("/events/" + dayId + "/edit"); },
    });
    return scenes;
}

} // namespace norva::testing
