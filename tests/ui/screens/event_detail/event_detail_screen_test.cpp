/*
 * Tests the day detail inside the whole app window, from its page stack to the dialogs, snack bar,
 * widget snapshot and reminder form. A test stores its days, opens the app at a location, then
 * clicks or presses keys and reads the texts of shown items. Items are looked up by object name on
 * the stack's current page only, because shared components repeat their names from page to page.
 * The router tells where the app went, and the stores and the snapshot file tell what was saved.
 */
#include "days/category.h"
#include "event_detail_day_ids.h"
#include "navigation/router.h"
#include "services/providers.h"
#include "shared_data_folder.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/file_content.h"
#include "support/qml_property.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QQmlProperty>
#include <QTest>

namespace norva {
namespace {

using testing::AppQmlWindow;

using testing::launchId;
using testing::partyId;
using testing::workId;

using testing::property;

// A shown item of that name on the page or in one of its popups: the
// frames of one screen reuse the shared components' names, and a page
// that was replaced may linger until it is deleted.
QQuickItem* shownIn(QObject* object, const QString& name) {
    // Searches depth first and returns the first match, or null. An object that is not an item,
    // such as a popup, has no visibility of its own to check and is simply searched through.
    auto* item = qobject_cast<QQuickItem*>(object);
    // A hidden item ends the search of its whole branch, so a name inside a closed part does not
    // count as shown.
    if (item && !item->isVisible()) {
        return nullptr;
    }
    if (item && item->objectName() == name) {
        return item;
    }
    // Two trees are walked, as an item's owner and its visual parent can differ in Qt Quick.
    // Object children lead to popups, and the child items below lead to what is only placed inside
    // an item. An item in both trees is just visited twice.
    for (QObject* child : object->children()) {
        if (QQuickItem* found = shownIn(child, name)) {
            return found;
        }
    }
    if (item) {
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = shownIn(child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The detail in the app's own page stack, as the user reaches it.
class EventDetailScreenTest : public ::testing::Test {
protected:
    AppServices& app() { return window.services(); }

    // Storing this way leaves nothing to sync: the unit selector test expects no pending mutation
    // after it. Mutations counted in the pin test therefore come from the tap.
    void store(EventFields fields) { app().events().upsert(Event(std::move(fields)), false); }

    // This fixture does not fix today, so the date lies well ahead and the tests do not compare
    // the count of this day.
    void storeLaunch() {
        store(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", launchId));
    }

    // The router is set first, so the app starts right at this location instead of moving there
    // from home.
    void openApp(const std::string& location) {
        window.router().go(location);
        window.show(QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")), QSize(420, 760));
    }

    // Null while the stack does not exist yet or holds no page, which the lookups treat as nothing
    // shown.
    QQuickItem* currentPage() {
        QQuickItem* stack = window.find("router-stack");
        return stack ? property(stack, "currentItem").value<QQuickItem*>() : nullptr;
    }

    // One look at this moment, without waiting. Starting from the current page keeps out pages
    // below it and replaced ones.
    QQuickItem* shownNow(const std::string& objectName) {
        QQuickItem* page = currentPage();
        return page ? shownIn(page, QString::fromStdString(objectName)) : nullptr;
    }

    // The item once it is shown; fails the test when it never is.
    QQuickItem* shown(const std::string& objectName) {
        QQuickItem* item = nullptr;
        // Each poll looks again from the current page, so a page change during the wait is
        // followed. The returned pointer is good only while that page stays.
        const bool appeared = testing::waitUntil([&] {
            item = shownNow(objectName);
            return item != nullptr;
        });
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The caller gets null and has to check it before using the item.
        EXPECT_TRUE(appeared) << objectName << " is not shown";
        return item;
    }

    bool isShown(const char* objectName) { return shownNow(objectName) != nullptr; }

    // Waits for the item, clicks its middle and lets a frame pass, so the press has reached the
    // page before the test goes on. If the item never shows, only this helper is left early, with
    // the test marked as failed.
    void click(const std::string& objectName) {
        QQuickItem* item = shown(objectName);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&window.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
        window.waitForFrame();
    }

    QString textOf(const char* objectName) {
        return property(shown(objectName), "text").toString();
    }

    // The message stands for the whole dialog: it is on show exactly while the dialog is open.
    bool dialogOpen() { return isShown("dialog-message"); }

    // Reads the file again on each call. Parsing throws if it holds no valid JSON, so the widget
    // must have been published before.
    nlohmann::json widgetSnapshot() {
        return nlohmann::json::parse(testing::contentOf(app().database().file().parent_path() /
                                                        "Norva" / widgetSnapshotFileName));
    }

    AppQmlWindow window{false, Brightness::light};
};

// Both ways out of the dialog are tried on the same day, and neither may delete it, leave the page
// or change its title.
TEST_F(EventDetailScreenTest, DeleteAsksFirstAndCancelOrEscapeLeavesTheDay) {
    storeLaunch();
    openApp("/events/" + launchId);

    click("detail-delete");
    ASSERT_TRUE(testing::waitUntil([&] { return dialogOpen(); }));
    EXPECT_EQ(textOf("dialog-message"), "It will leave the list.");
    click("dialog-reject");
    EXPECT_TRUE(testing::waitUntil([&] { return !dialogOpen(); }));

    click("detail-delete");
    ASSERT_TRUE(testing::waitUntil([&] { return dialogOpen(); }));
    QTest::keyClick(&window.window(), Qt::Key_Escape);
    EXPECT_TRUE(testing::waitUntil([&] { return !dialogOpen(); }));

    // One more frame gives a late deletion the chance to show before the checks that nothing
    // happened.
    window.waitForFrame();
    EXPECT_TRUE(app().events().findByClientId(launchId)->isLive());
    EXPECT_EQ(window.router().current().location, "/events/" + launchId);
    EXPECT_EQ(textOf("scaffold-title"), "Launch");
}

TEST_F(EventDetailScreenTest, AfterDeletingTheAppIsHomeWithoutTheDayAndTheWidgetIsCleared) {
    storeLaunch();
    store(testing::dayFields(EventType::countdown, "2030-02-01", "Party", partyId));
    app().pins().selectEvent(launchId);
    // The day has to be on the widget before the app opens, otherwise an empty snapshot at the end
    // would not show that the deletion cleared it.
    testing::runTask(app().publisher().published(WidgetPublisher::Reason::dayChosen));
    ASSERT_EQ(widgetSnapshot().at("client_id"), launchId);
    openApp("/events/" + launchId);

    click("detail-delete");
    ASSERT_TRUE(testing::waitUntil([&] { return dialogOpen(); }));
    click("dialog-accept");

    EXPECT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
    // Party is awaited first. Once its tile is there the home list is drawn, so the missing tile
    // of Launch is a real absence and not a list still loading.
    ASSERT_NE(shown("day-tile-" + partyId), nullptr);
    EXPECT_FALSE(isShown(("day-tile-" + launchId).c_str()));
    EXPECT_FALSE(app().events().findByClientId(launchId)->isLive());
    // Read without polling, so the snapshot must already be cleared by the time home has come up.
    EXPECT_EQ(widgetSnapshot().at("empty"), true);
}

TEST_F(EventDetailScreenTest, PinningMarksTheDayForSyncAndTheRowFollows) {
    storeLaunch();
    openApp("/events/" + launchId);
    EXPECT_EQ(textOf("detail-pin-button"), "Pin");

    click("detail-pin-button");

    // The button's text changes only after the pin has taken effect, so the store can be read
    // right after it.
    EXPECT_TRUE(testing::waitUntil([&] { return textOf("detail-pin-button") == "Unpin"; }));
    const std::optional<Event> stored = app().events().findByClientId(launchId);
    EXPECT_TRUE(stored->pinned());
    EXPECT_TRUE(stored->dirty());
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
}

// The choice of unit belongs to the view: the day keeps its time of update and nothing waits for
// sync. Opening the day again must start with the total, so the choice is not remembered either.
TEST_F(EventDetailScreenTest, TheUnitSelectorSwitchesTheNumbersAndResetsOnReopening) {
    store(testing::dayFields(EventType::countUp, "2020-01-15", "Together", launchId));
    const Instant updated = app().events().findByClientId(launchId)->updatedAt();
    openApp("/events/" + launchId);
    ASSERT_NE(shown("detail-count-total"), nullptr);
    EXPECT_FALSE(isShown("detail-count-years"));

    click("segment-ymd");

    ASSERT_NE(shown("detail-count-years"), nullptr);
    EXPECT_TRUE(isShown("detail-count-months"));
    EXPECT_TRUE(isShown("detail-count-days"));
    EXPECT_FALSE(isShown("detail-count-total"));
    EXPECT_EQ(app().events().findByClientId(launchId)->updatedAt(), updated);
    EXPECT_TRUE(app().syncStore().pendingMutations().empty());

    // Going home in between takes the old page away, so the detail is built anew instead of being
    // shown again.
    window.router().go("/");
    window.router().go("/events/" + launchId);
    EXPECT_NE(shown("detail-count-total"), nullptr);
    EXPECT_FALSE(isShown("detail-count-years"));
}

TEST_F(EventDetailScreenTest, TheCategoryChipShowsTheHomeScreenFilteredToIt) {
    app().categories().upsert(Category(CategoryFields{.clientId = workId, .name = "Work"}), false);
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", launchId);
    fields.categoryClientId = workId;
    store(fields);
    // A second day without the category, which the filter must hide. Without it the test would
    // pass with no filter at all.
    store(testing::dayFields(EventType::countdown, "2030-02-01", "Party", partyId));
    openApp("/events/" + launchId);
    EXPECT_EQ(textOf("detail-category-chip"), "Work");

    click("detail-category-chip");

    EXPECT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
    ASSERT_NE(shown("day-tile-" + launchId), nullptr);
    // The chip of the category on the home screen must be selected too, so the user can see why
    // days are missing.
    EXPECT_TRUE(property(shown("home-filter-" + workId), "selected").toBool());
    EXPECT_FALSE(isShown(("day-tile-" + partyId).c_str()));
}

// Each line shows what the day has and stays hidden for what it lacks.
TEST_F(EventDetailScreenTest, ShowsTheLinesOfWhatTheDayHasOnly) {
    app().categories().upsert(Category(CategoryFields{.clientId = workId, .name = "Work"}), false);
    EventFields once = testing::dayFields(EventType::anniversary, "2030-01-01", "Once", launchId);
    // An id that no stored category has; its chip must stay hidden, just as if the day had none.
    once.categoryClientId = "00000000-0000-4000-8000-0000000000ff";
    once.note = "   ";
    // Keeps the id its builder gives, so both days are stored side by side and can be visited one
    // after the other.
    EventFields yearly = testing::repeating(AnniversaryFreq::year, 1, "2020-06-01").fields();
    yearly.categoryClientId = workId;
    yearly.note = "\n  Bring cake  ";

    struct Case {
        const char* name;
        EventFields fields;
        const char* date;
        // Null for a line that is hidden.
        const char* category;
        const char* note;
        const char* scheduleStart;
    };
    const Case cases[] = {
        {"an unknown category, a blank note, no repeat", once, "2030-01-01", nullptr, nullptr,
         nullptr},
        {"a category, a note and a repeat", yearly, "2020-06-01", "Work", "Bring cake",
         "Every 1 year\u00a0\u00b7 Next "},
    };
    for (const Case& c : cases) {
        store(c.fields);
    }
    openApp("/events/" + cases[0].fields.clientId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.router().go("/events/" + c.fields.clientId);
        // The two dates differ, so this text tells that the page now shows the day of this case.
        // Lines read any earlier could belong to the day before.
        ASSERT_TRUE(testing::waitUntil([&] { return textOf("detail-date") == c.date; }));
        EXPECT_EQ(textOf("detail-kind"), "Anniversary");
        struct Line {
            const char* objectName;
            const char* text;
            // The schedule goes on with the next date, which moves.
            bool whole;
        };
        const Line lines[] = {
            {"detail-category-chip", c.category, true},
            {"detail-note", c.note, true},
            {"detail-schedule", c.scheduleStart, false},
        };
        for (const Line& line : lines) {
            // Presence is checked first, in both directions: a null text demands a hidden line,
            // and reading the text of a hidden line would only run into the wait of shown.
            EXPECT_EQ(isShown(line.objectName), line.text != nullptr) << line.objectName;
            if (!line.text) {
                continue;
            }
            const QString shownText = textOf(line.objectName);
            // A schedule such as "Every 1 year · Next 2030-06-01" is compared only up to "Next ",
            // as its date depends on the day the test runs. The other lines must match in full.
            EXPECT_TRUE(line.whole ? shownText == QString::fromUtf8(line.text)
                                   : shownText.startsWith(QString::fromUtf8(line.text)))
                << line.objectName << ": " << shownText.toStdString();
        }
    }
}

// One day is stored and another is asked for, so the page has to tell a missing day from an empty
// list. With no day to act on, delete and edit are hidden.
TEST_F(EventDetailScreenTest, AMissingDaySaysSoAndLeadsHome) {
    storeLaunch();
    openApp("/events/" + partyId);

    ASSERT_NE(shown("detail-missing"), nullptr);
    EXPECT_EQ(textOf("scaffold-title"), "Home");
    EXPECT_EQ(textOf("empty-state-message"), "That day is missing");
    EXPECT_FALSE(isShown("detail-delete"));
    EXPECT_FALSE(isShown("detail-edit"));

    click("empty-state-action");
    EXPECT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
}

TEST_F(EventDetailScreenTest, ShowOnWidgetTellsTheUser) {
    storeLaunch();
    openApp("/events/" + launchId);
    EXPECT_EQ(textOf("detail-widget-row-text"), "Show on widget");

    click("detail-widget-button");

    EXPECT_TRUE(
        testing::waitUntil([&] { return textOf("snack-bar-text") == "Showing on widget"; }));
    // The button goes off once the day is on the widget, so the same day cannot be chosen twice.
    // This is polled apart from the message, as the two need not change together.
    EXPECT_TRUE(testing::waitUntil(
        [&] { return !property(shown("detail-widget-button"), "enabled").toBool(); }));
    EXPECT_EQ(textOf("detail-widget-row-text"), "Showing on widget");
    EXPECT_EQ(widgetSnapshot().at("client_id"), launchId);
}

TEST_F(EventDetailScreenTest, ANoticeIsAnnouncedAndLeavesTheFocusWhereItWas) {
    storeLaunch();
    openApp("/events/" + launchId);
    QQuickItem* reminder = shown("detail-reminder");
    ASSERT_NE(reminder, nullptr);
    reminder->forceActiveFocus();

    // Pressed without the pointer, which would move the focus itself.
    QMetaObject::invokeMethod(shown("detail-widget-button"), "clicked");

    ASSERT_TRUE(
        testing::waitUntil([&] { return textOf("snack-bar-text") == "Showing on widget"; }));
    // The focus must still be on the reminder row: a notice may not pull the user away from where
    // they were. It is the alert role and the name below that let a screen reader announce it.
    EXPECT_EQ(window.window().activeFocusItem(), reminder);
    QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(shown("snack-bar-text"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->role(), QAccessible::AlertMessage);
    EXPECT_EQ(notice->text(QAccessible::Name), "Showing on widget");
}

// Starts with reminders on days 3 and 0, adds 1 by the keyboard and removes 3 by the mouse, which
// leaves 0 and 1. The time 18:30 is not touched and must survive the save.
TEST_F(EventDetailScreenTest, ReminderSettingsOpenTheFormAtItsRemindersForTheKeys) {
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", launchId);
    fields.reminder = Json::parse(R"({"days_before":[3,0],"time_of_day":"18:30"})");
    store(fields);
    openApp("/events/" + launchId);
    // Stored as 3, 0 but shown from the nearest to the day outwards, so the row sorts the days and
    // does not follow the stored order.
    EXPECT_EQ(textOf("detail-reminder-row-text"), "On the day, 3 days before · 18:30");

    click("detail-reminder");
    ASSERT_TRUE(testing::waitUntil([&] {
        return window.router().current().location == "/events/" + launchId + "/reminders";
    }));
    QQuickItem* onTheDay = shown("form-reminder-0");
    ASSERT_NE(onTheDay, nullptr);
    // Nobody clicks the chip: the reminders location itself must put the focus there, so that a
    // keyboard user can go on at once.
    EXPECT_TRUE(testing::waitUntil([&] { return onTheDay->hasActiveFocus(); }));
    EXPECT_TRUE(property(onTheDay, "selected").toBool());

    // The next chip by the keys, chosen by the keys.
    QTest::keyClick(&window.window(), Qt::Key_Tab);
    QQuickItem* dayBefore = shown("form-reminder-1");
    EXPECT_TRUE(testing::waitUntil([&] { return dayBefore->hasActiveFocus(); }));
    QTest::keyClick(&window.window(), Qt::Key_Space);
    EXPECT_TRUE(testing::waitUntil([&] { return property(dayBefore, "selected").toBool(); }));
    // The mouse reaches the page once it has come in.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return !property(window.find("router-stack"), "busy").toBool(); }));
    click("form-reminder-3");
    EXPECT_TRUE(testing::waitUntil(
        [&] { return !property(shown("form-reminder-3"), "selected").toBool(); }));
    // Saving must lead back to the detail, whose row then shows the new reminders without being
    // opened again.
    click("form-save");

    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().location == "/events/" + launchId; }));
    EXPECT_EQ(textOf("detail-reminder-row-text"), "On the day, 1 day before · 18:30");
    // The text is compared as a whole, so the days must be saved in ascending order and under the
    // same keys as before.
    EXPECT_EQ(app().events().findByClientId(launchId)->reminder().dump(),
              R"({"days_before":[0,1],"time_of_day":"18:30"})");
}

TEST_F(EventDetailScreenTest, ADayWithoutRemindersOrWithAnotherClientsSaysNone) {
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", launchId);
    // The key is not the "days_before" that the app itself uses, and its value is a number and not
    // a list. Such a reminder must read as none and not break the page.
    fields.reminder = Json::parse(R"({"daysBefore":3})");
    store(fields);
    openApp("/events/" + launchId);
    EXPECT_EQ(textOf("detail-reminder-row-text"), "No reminders");
}

TEST_F(EventDetailScreenTest, EditOpensTheDaysFormAboveTheDetail) {
    storeLaunch();
    openApp("/events/" + launchId);

    click("detail-edit");

    // Read right after the click, so the location must change at once. Being able to go back shows
    // that the form lies above the detail and does not replace it.
    EXPECT_EQ(window.router().current().location, "/events/" + launchId + "/edit");
    EXPECT_TRUE(window.router().canPop());
}

TEST_F(EventDetailScreenTest, TheKeyboardReachesAndPressesThePinButton) {
    storeLaunch();
    openApp("/events/" + launchId);
    QQuickItem* pin = shown("detail-pin-button");
    ASSERT_NE(pin, nullptr);

    // The bound keeps the loop from running forever when Tab never reaches the button. It does not
    // fix the button's place in the tab order, so other controls may come before it.
    for (int tab = 0; tab < 20 && !pin->hasActiveFocus(); ++tab) {
        QTest::keyClick(&window.window(), Qt::Key_Tab);
    }
    ASSERT_TRUE(pin->hasActiveFocus());
    QTest::keyClick(&window.window(), Qt::Key_Space);

    // Checks the store and not the button's text, so the key press must have really pinned the
    // day.
    EXPECT_TRUE(
        testing::waitUntil([&] { return app().events().findByClientId(launchId)->pinned(); }));
}

} // namespace
} // namespace norva
