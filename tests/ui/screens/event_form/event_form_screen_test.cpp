/*
 * Drives the form for adding or editing a day inside the real app window, then checks the screen,
 * the router's location and what the services stored. Each test opens the app at a list of
 * locations, sends input through the fixture's helpers and reads QML properties back by object
 * name. Data that must exist beforehand is put into the services before the window is shown. Input
 * goes to a position or to the focused item, so focus and scrolling have to be settled before keys
 * and clicks are sent. Results that arrive after a page change or a dialog are polled for, not
 * read at once.
 */
#include "days/category.h"
#include "event_form_day_ids.h"
#include "navigation/router.h"
#include "services/providers.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/qml_property.h"
#include "support/type_text.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QMetaObject>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace norva {
namespace {

using testing::AppQmlWindow;

using testing::dayId;
using testing::workId;

using testing::property;

// The form in the app's own page stack, reached as the user reaches it,
// driven by real mouse and key events.
class EventFormScreenTest : public ::testing::Test {
protected:
    // The services behind this window. Tests fill them before openApp and read them after saving.
    AppServices& app() { return window.services(); }

    // The first location becomes the base and the others are pushed over it in order, so {"/",
    // "/events/new"} opens the form with home beneath it. The list must not be empty, because
    // front() is called on it unchecked.
    void openApp(const std::vector<std::string>& locations, QSize size = QSize(600, 900)) {
        window.router().go(locations.front());
        for (std::size_t i = 1; i < locations.size(); ++i) {
            window.router().push(locations[i]);
        }
        // Shown only after the router is set up, so the app starts on the last location instead of
        // moving there on screen.
        window.show(QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")), size);
    }

    QQuickItem* currentPage() {
        QQuickItem* stack = window.find("router-stack");
        return stack ? property(stack, "currentItem").value<QQuickItem*>() : nullptr;
    }

    // The shown item of that name, once it is shown; fails the test when
    // it never is.
    QQuickItem* shown(const std::string& objectName) {
        // Each poll overwrites this, so the pointer returned is the one found by the last poll.
        QQuickItem* item = nullptr;
        const bool appeared = testing::waitUntil([&] {
            item = window.findShown(objectName.c_str());
            return item != nullptr;
        });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. The test therefore runs on with a null pointer, and callers that dereference the
        // result check it first.
        EXPECT_TRUE(appeared) << objectName << " is not shown";
        return item;
    }

    // Looks once, without waiting or failing, which makes it usable for absence and inside
    // waitUntil.
    bool isShown(const char* objectName) { return window.findShown(objectName) != nullptr; }

    // Waits for the item, then clicks its centre in the window. The event is delivered by
    // position, so an item scrolled out of the window needs scrollTo first. The ASSERT leaves only
    // this helper, not the calling test.
    void click(const std::string& objectName) {
        QQuickItem* item = shown(objectName);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&window.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
        window.waitForFrame();
    }

    // Sent to the window, so the item with active focus receives it. Callers must have settled the
    // focus beforehand.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(&window.window(), key, modifiers);
        window.waitForFrame();
    }

    void type(const QString& text) {
        testing::typeText(window.window(), text);
        window.waitForFrame();
    }

    // Waits for the item to be shown but not for its text to change. A text that changes later has
    // to be polled for by the caller.
    QString textOf(const std::string& objectName) {
        return property(shown(objectName), "text").toString();
    }

    // Compares the message itself, so a different dialog does not count. It does not wait, so
    // tests can poll it both for the question appearing and for it going away.
    bool asksToDiscard() {
        QQuickItem* message = window.findShown("dialog-message");
        return message && property(message, "text").toString() ==
                              QStringLiteral("The changes to this day are not saved.");
    }

    // Scrolls the form until the item is in the window.
    void scrollTo(const std::string& objectName) {
        // The position is taken relative to the page's contentItem, so it does not depend on how
        // far the form is already scrolled. Half the page height is subtracted to put the item's
        // top mid-page: with a height of 800, an item at 1000 gives contentY 600, while one at 300
        // gives -100, which is raised to 0.
        QQuickItem* page = shown("form-page");
        QQuickItem* item = shown(objectName);
        ASSERT_TRUE(page && item);
        const qreal y =
            item->mapToItem(page->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
        QQmlProperty::write(page, QStringLiteral("contentY"),
                            std::max<qreal>(0, y - page->height() / 2));
        window.waitForFrame();
    }

    // Whether the whole item lies within what the form shows of itself.
    bool inView(const char* objectName) {
        // Mapping to the page instead of its contentItem takes the current scrolling into account.
        // On a page 800 high, an item 40 high at 780 ends at 820 and is not in view. Only the
        // vertical extent is compared, and a missing page or item counts as not in view.
        QQuickItem* page = window.findShown("form-page");
        QQuickItem* item = window.findShown(objectName);
        if (!page || !item) {
            return false;
        }
        const QRectF box = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
        return box.top() >= 0 && box.bottom() <= page->height();
    }

    // False while the item does not exist yet, so it can be polled while a page or dialog is still
    // opening.
    bool hasFocus(const char* objectName) {
        QQuickItem* item = window.find(objectName);
        return item && item->hasActiveFocus();
    }

    // GoogleTest builds a new fixture for each test, so each one has a window object of its own.
    AppQmlWindow window{false, Brightness::light};
};

TEST_F(EventFormScreenTest, ADayMadeByKeysAndClicksIsStoredQueuedAndShownOnItsDetail) {
    openApp({"/", "/events/new"});
    ASSERT_NE(shown("form-title"), nullptr);
    // The typing below goes to whatever has focus, with no click before it, so the title must have
    // it first.
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("form-title"); }))
        << "a new day's title has the keys at once";

    type(QStringLiteral("Rent day"));

    // The picker opens from the date row by the keyboard and is driven by it.
    shown("form-date")->forceActiveFocus();
    key(Qt::Key_Return);
    ASSERT_NE(shown("date-picker-grid"), nullptr);
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("date-picker-grid"); }));
    // One month on, two days right and one week down. Starting from 10 May this passes 10 June and
    // 12 June and ends on 19 June.
    key(Qt::Key_PageDown);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_TRUE(testing::waitUntil([&] { return !isShown("date-picker-grid"); }));
    // The same steps as the keys: one month, then 2 + 7 = 9 days. addMonths falls back to the last
    // day of a shorter month, so 31 January goes by way of the end of February, and the picker has
    // to do likewise to match.
    const QDate picked = QDate::currentDate().addMonths(1).addDays(9);
    EXPECT_EQ(textOf("form-date-text"), picked.toString(Qt::ISODate));

    click("segment-anniversary");
    click("segment-month");
    QQuickItem* interval = shown("anniversary-interval");
    ASSERT_NE(interval, nullptr);
    interval->forceActiveFocus();
    // Selects the present number so that the typed digit replaces it instead of being added to it.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("2"));
    EXPECT_EQ(textOf("anniversary-interval"), "2");
    // The covers can lie below the visible part of the form, where a click by position would miss
    // them.
    scrollTo("cover-ocean");
    click("cover-ocean");
    click("form-save");

    // The detail page being current is the sign that saving is done, so the stores are read only
    // after it.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
    const std::vector<Event> days = app().events().list();
    ASSERT_EQ(days.size(), 1u);
    const Event& day = days.front();
    EXPECT_EQ(day.title(), "Rent day");
    EXPECT_EQ(day.type(), EventType::anniversary);
    EXPECT_EQ(day.targetDate().toIso(), picked.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(day.anniversaryFreq(), AnniversaryFreq::month);
    EXPECT_EQ(day.anniversaryInterval(), 2);
    EXPECT_EQ(day.theme(), (Json{{"cover", "ocean"}}));
    // Saving must also queue exactly one change for sync, under the same client id as the stored
    // day.
    const auto outbox = app().syncStore().pendingMutations();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox.front().clientId, day.clientId());
    EXPECT_EQ(window.router().current().location, "/events/" + day.clientId());
    // Polled because the title on screen may still be that of the page being left.
    EXPECT_TRUE(testing::waitUntil([&] { return textOf("scaffold-title") == "Rent day"; }));
    EXPECT_EQ(textOf("detail-kind"), "Anniversary");
    EXPECT_EQ(textOf("detail-date"), picked.toString(Qt::ISODate));
}

TEST_F(EventFormScreenTest, CustomRemindersAreAddedAndTakenAwayByTheKeyboard) {
    openApp({"/", "/events/new"});
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("form-title"); }));
    type(QStringLiteral("Visa"));
    scrollTo("form-reminder-custom");
    shown("form-reminder-custom")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    // The custom chip opens a field for the number of days, and the digits may only be typed once
    // it has focus.
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("form-reminder-custom-days"); }));
    type(QStringLiteral("45"));
    key(Qt::Key_Return);
    // A chip of its own, and the keys back on the chip that adds another.
    ASSERT_NE(shown("form-reminder-45"), nullptr);
    EXPECT_FALSE(isShown("form-reminder-custom-days"));
    EXPECT_TRUE(hasFocus("form-reminder-custom"));
    key(Qt::Key_Return);
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("form-reminder-custom-days"); }));
    type(QStringLiteral("90"));
    key(Qt::Key_Return);
    ASSERT_NE(shown("form-reminder-90"), nullptr);

    // Return on a chip for a custom number removes that reminder, so 45 must be missing from the
    // stored list below.
    shown("form-reminder-45")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_TRUE(testing::waitUntil([&] { return !isShown("form-reminder-45"); }));
    click("form-save");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
    ASSERT_EQ(app().events().list().size(), 1U);
    // The whole value is compared, so a leftover 45 would show. The time is never touched here, so
    // 09:00 is what a new day starts with.
    EXPECT_EQ(app().events().list().front().reminder().dump(),
              R"({"days_before":[90],"time_of_day":"09:00"})");
}

TEST_F(EventFormScreenTest, ThePickerKeepsToItsRangeAndCancellingChangesNothing) {
    openApp({"/", "/events/new"});
    const QString before = textOf("form-date-text");
    click("form-date");
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("date-picker-grid"); }));
    // Shift+PageDown moves a year. Eighty presses reach the end of the range from any start in
    // 2020 or later, and the surplus ones must stay there.
    for (int i = 0; i < 80; ++i) {
        key(Qt::Key_PageDown, Qt::ShiftModifier);
    }
    // End would go to the last day of the month, but the range stops at 1 January 2100, so the
    // selection stays put.
    key(Qt::Key_End);
    EXPECT_EQ(textOf("date-picker-month"), "January 2100");
    EXPECT_EQ(textOf("date-picker-selection"), "Friday, 1 January 2100");
    // 200 presses lead from 2100 to 1900. The 201st, and the Left after it, try to pass the first
    // day and must be held at it.
    for (int i = 0; i < 201; ++i) {
        key(Qt::Key_PageUp, Qt::ShiftModifier);
    }
    key(Qt::Key_Left);
    EXPECT_EQ(textOf("date-picker-selection"), "Monday, 1 January 1900");
    key(Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil([&] { return !isShown("date-picker-grid"); }));
    EXPECT_EQ(textOf("form-date-text"), before);
    EXPECT_EQ(window.router().current().location, "/events/new")
        << "Esc closed the picker, not the form";
}

TEST_F(EventFormScreenTest, ATappedSaveShownDisabledStillReportsTheInterval) {
    openApp({"/", "/events/new"});
    click("segment-anniversary");
    shown("anniversary-interval")->forceActiveFocus();
    // A new anniversary has the interval 1, so one Backspace empties the field.
    key(Qt::Key_Backspace);
    ASSERT_FALSE(property(shown("form-save"), "enabled").toBool());
    EXPECT_EQ(textOf("anniversary-interval-error"), "Enter a whole number from 1 to 100");
    // With no valid interval there is no next date to show.
    EXPECT_FALSE(isShown("anniversary-next"));

    // Focus is moved away first. Otherwise finding it on the interval afterwards would not show
    // that the save put it there.
    shown("form-title")->forceActiveFocus();
    // The click is sent by position, whatever the button's enabled property says, so it still
    // reaches the form.
    click("form-save");

    EXPECT_TRUE(testing::waitUntil([&] { return hasFocus("anniversary-interval"); }));
    EXPECT_TRUE(inView("anniversary-interval"));
    EXPECT_EQ(textOf("anniversary-interval-error"), "Enter a whole number from 1 to 100");
    EXPECT_TRUE(app().events().list().empty());
}

TEST_F(EventFormScreenTest, SaveWithoutATitleBringsTheTitleIntoViewWithItsError) {
    openApp({"/", "/events/new"}, QSize(1280, 720));
    QQuickItem* page = shown("form-page");
    ASSERT_NE(page, nullptr);
    QQuickItem* bar = shown("form-scroll-bar");
    ASSERT_NE(bar, nullptr) << "the form is taller than the window";
    // A scroll bar's size is the visible share of the content: 1 would mean that everything fits
    // and nothing needs scrolling.
    EXPECT_GT(property(bar, "size").toReal(), 0);
    EXPECT_LT(property(bar, "size").toReal(), 1);

    scrollTo("cover-ocean");
    click("cover-ocean");
    // The title has to be out of view here, or finding it in view after the save would prove
    // nothing.
    ASSERT_FALSE(inView("form-title"));
    EXPECT_TRUE(isShown("cover-check-ocean"));
    click("form-save");

    // Focus and scrolling are awaited separately, as the scroll may end later than the focus
    // change.
    EXPECT_TRUE(testing::waitUntil([&] { return hasFocus("form-title"); }));
    EXPECT_TRUE(testing::waitUntil([&] { return inView("form-title"); }));
    // Searched for inside the title field, because the date field has an error item of the same
    // name.
    QQuickItem* error = shown("form-title")->findChild<QQuickItem*>("text-field-error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(property(error, "text").toString(), "Enter a title");

    // No click is needed before typing: the refused save has left the focus in the title.
    type(QStringLiteral("Moved"));
    EXPECT_FALSE(error->isVisible()) << "typing the title clears its error";
    click("form-save");
    EXPECT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
}

TEST_F(EventFormScreenTest, ATypedDateIsEnteredAndTextThatIsNoDateIsRefusedBesideIt) {
    openApp({"/", "/events/new"});
    type(QStringLiteral("Birthday"));
    QQuickItem* field = shown("form-date-text");
    field->forceActiveFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("3/14/1990"));
    key(Qt::Key_Return);
    // Return enters the date and rewrites it in ISO form, so 3/14/1990 becomes 1990-03-14.
    EXPECT_EQ(textOf("form-date-text"), "1990-03-14");

    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("1990-02-30"));
    // Leaving the field also tries to enter the text. February has no 30th, so it is refused, but
    // it stays in the field to be corrected.
    key(Qt::Key_Tab);
    EXPECT_EQ(textOf("form-date-text"), "1990-02-30");
    QQuickItem* error = field->findChild<QQuickItem*>("text-field-error");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(property(error, "text").toString(), "Enter a date as YYYY-MM-DD or M/D/YYYY");

    click("form-save");
    EXPECT_TRUE(testing::waitUntil([&] { return hasFocus("form-date-text"); }));
    EXPECT_TRUE(app().events().list().empty());

    // Continues from the refused text: two Backspaces turn 1990-02-30 into 1990-02- and 28
    // completes it. This needs the save to have returned the focus with the cursor at the end and
    // nothing selected.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type(QStringLiteral("28"));
    // Saved without Return or Tab, so the corrected text must be taken over by the save click
    // itself.
    click("form-save");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
    EXPECT_EQ(app().events().list().front().targetDate(), CivilDate(1990, 2, 28));
}

TEST_F(EventFormScreenTest, ADayDecadesBackIsPickedFromTheYearsAndMonthsAndTodayComesBack) {
    openApp({"/", "/events/new"});
    click("form-date");
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("date-picker-grid"); }));

    click("date-picker-choose-year");
    // The years start at 1900, so index 90 below is 1990. A GridView creates only the cells near
    // its visible part, so it has to be moved before the cell for 1990 can be clicked.
    QQuickItem* years = shown("date-picker-years");
    ASSERT_NE(years, nullptr);
    // Scrolled as a wheel would, to where 1990 shows.
    QMetaObject::invokeMethod(years, "positionViewAtIndex", Q_ARG(int, 90),
                              Q_ARG(int, 2 /* GridView.Center */));
    window.waitForFrame();
    // Choosing a year leads to the months, and choosing a month leads to its days.
    click("date-picker-year-1990");
    click("date-picker-month-6");
    click("date-picker-day-1990-06-15");
    EXPECT_EQ(textOf("date-picker-selection"), "Friday, 15 June 1990");

    click("dialog-accept");
    ASSERT_TRUE(testing::waitUntil([&] { return !isShown("date-picker-grid"); }));
    EXPECT_EQ(textOf("form-date-text"), "1990-06-15");

    click("form-date");
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("date-picker-grid"); }));
    // Reopened, the picker starts from the form's date and not from today.
    EXPECT_EQ(textOf("date-picker-month"), "June 1990");
    // Moves the selection to today but leaves the picker open. The Return below is what accepts
    // it.
    click("date-picker-today");
    const QDate today = QDate::currentDate();
    EXPECT_EQ(textOf("date-picker-month"), QLocale(QLocale::English).toString(today, "MMMM yyyy"));
    QQuickItem* todayCell = shown("date-picker-day-" + today.toString(Qt::ISODate).toStdString());
    ASSERT_NE(todayCell, nullptr);
    EXPECT_TRUE(property(todayCell, "today").toBool());
    key(Qt::Key_Return);
    ASSERT_TRUE(testing::waitUntil([&] { return !isShown("date-picker-grid"); }));
    EXPECT_EQ(textOf("form-date-text"), today.toString(Qt::ISODate));
}

TEST_F(EventFormScreenTest, TheIntervalFieldTakesFiveDigitsAtMost) {
    openApp({"/", "/events/new"});
    click("segment-anniversary");
    click("segment-day");
    shown("anniversary-interval")->forceActiveFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    // The x, the hyphen, the space and the point are dropped and the first five digits are kept,
    // giving 12345. The field limits the length only: 12345 is above the 9999 allowed for days, so
    // the error shows.
    type(QStringLiteral("1x2-3 4.56789"));
    EXPECT_EQ(textOf("anniversary-interval"), "12345");
    EXPECT_EQ(textOf("anniversary-interval-error"), "Enter a whole number from 1 to 9999");
}

TEST_F(EventFormScreenTest, TheWheelAndTheFieldFollowEachOtherWithOneReportEach) {
    openApp({"/", "/events/new"}, QSize(600, 900));
    click("segment-anniversary");
    click("segment-month");
    QQuickItem* editor = shown("form-repeat");
    QQuickItem* wheel = shown("anniversary-wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_FALSE(isShown("anniversary-step-up"));
    // The string-based SIGNAL form is used because the item is held as a plain QQuickItem, whose
    // C++ type has no textEdited.
    QSignalSpy reports(editor, SIGNAL(textEdited(QString)));

    // Indexes count from 0 and intervals from 1, so index 11 stands for 12.
    QQmlProperty::write(wheel, QStringLiteral("currentIndex"), 11);
    window.waitForFrame();
    EXPECT_EQ(textOf("anniversary-interval"), "12");
    EXPECT_EQ(reports.size(), 1);

    reports.clear();
    shown("anniversary-interval")->forceActiveFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    // The wheel goes to index 2 after the 3 and to 29 after the 0. If it reported its own moves as
    // well, there would be more than the two reports expected below.
    type(QStringLiteral("30"));
    EXPECT_EQ(property(wheel, "currentIndex").toInt(), 29);
    EXPECT_EQ(reports.size(), 2) << "one per key, none from the wheel";

    // Years have a cap of 100: 30 stays, the wheel's range follows.
    click("segment-year");
    testing::waitUntil([&] { return property(wheel, "count").toInt() == 100; });
    EXPECT_EQ(property(wheel, "currentIndex").toInt(), 29);
    EXPECT_EQ(textOf("anniversary-interval"), "30");
}

TEST_F(EventFormScreenTest, StepButtonsOnAWideWindowStopAtOneAndTheCap) {
    openApp({"/", "/events/new"}, QSize(1280, 800));
    click("segment-anniversary");
    // At this width the step buttons take the place of the wheel, the reverse of the 600 wide
    // window in the test above.
    EXPECT_FALSE(isShown("anniversary-wheel"));
    // The interval starts at 1, the lowest value, so there is nothing to step down to.
    EXPECT_FALSE(property(shown("anniversary-step-down"), "enabled").toBool());
    click("anniversary-step-up");
    EXPECT_EQ(textOf("anniversary-interval"), "2");
    EXPECT_TRUE(property(shown("anniversary-step-down"), "enabled").toBool());

    click("segment-day");
    shown("anniversary-interval")->forceActiveFocus();
    key(Qt::Key_A, Qt::ControlModifier);
    // 9999 is the cap for days, so only the step down remains, to 9998.
    type(QStringLiteral("9999"));
    EXPECT_FALSE(property(shown("anniversary-step-up"), "enabled").toBool());
    click("anniversary-step-down");
    EXPECT_EQ(textOf("anniversary-interval"), "9998");
}

TEST_F(EventFormScreenTest, TheRepeatSwitchOffShowsTheDateItselfAsNext) {
    openApp({"/", "/events/new"});
    click("segment-anniversary");
    // Repeating is on when the kind is first chosen, so this click turns it off and the interval
    // goes away.
    click("anniversary-repeat");
    EXPECT_FALSE(isShown("anniversary-interval"));
    EXPECT_EQ(textOf("anniversary-next"), "Next: " + textOf("form-date-text"));
}

TEST_F(EventFormScreenTest, ALunarBirthdayIsPickedByKeysWithItsGregorianDateBeside) {
    openApp({"/", "/events/new"});
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("form-title"); }));
    type(QStringLiteral("Grandma"));
    click("segment-anniversary");
    click("segment-lunar");
    EXPECT_FALSE(isShown("form-date-text"));
    ASSERT_NE(shown("form-lunar-picker"), nullptr);
    // Read from the form instead of fixed, as the starting year depends on the day the test runs.
    const QString startYear = property(shown("form-lunar-year"), "displayText").toString();

    // Each part takes the keys: a year back, the month and the day forward.
    shown("form-lunar-year")->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Up);
    EXPECT_EQ(property(shown("form-lunar-year"), "displayText").toString().toInt(),
              startYear.toInt() - 1);
    // Tab has to visit the parts in the order year, month, day, and the keys after it rely on
    // that.
    key(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus("form-lunar-month"));
    key(Qt::Key_Down);
    key(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus("form-lunar-day"));
    key(Qt::Key_Down);
    const QString shownDate = textOf("form-other-calendar-date");
    EXPECT_TRUE(shownDate.startsWith(QStringLiteral("Gregorian "))) << shownDate.toStdString();
    EXPECT_TRUE(textOf("anniversary-next").startsWith(QStringLiteral("Next: ")));

    scrollTo("cover-ocean");
    click("form-save");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
    const std::vector<Event> days = app().events().list();
    ASSERT_EQ(days.size(), 1u);
    ASSERT_TRUE(days.front().lunarDate());
    EXPECT_EQ(days.front().lunarDate()->year, startYear.toInt() - 1);
    // The day keeps both dates: the lunar one as picked, and as its target the Gregorian date the
    // form showed beside it.
    EXPECT_EQ("Gregorian " + days.front().targetDate().toIso(), shownDate.toStdString());
}

TEST_F(EventFormScreenTest, AddCategoryWithAnExistingNameInOtherCaseChoosesIt) {
    // Stored before the app opens, so the form already offers it as a chip, not yet selected.
    app().categories().upsert(Category(CategoryFields{.clientId = workId, .name = "Work"}), false);
    openApp({"/", "/events/new"});
    ASSERT_FALSE(property(shown("form-category-" + workId), "selected").toBool());

    click("form-add-category");
    ASSERT_TRUE(testing::waitUntil([&] { return hasFocus("category-name-field"); }));
    // Differs from "Work" in case and in the spaces around it. Both must be ignored for the
    // existing category to be chosen and the list to stay at one.
    type(QStringLiteral("  wORK "));
    key(Qt::Key_Return);

    EXPECT_TRUE(testing::waitUntil(
        [&] { return property(shown("form-category-" + workId), "selected").toBool(); }));
    EXPECT_EQ(app().categories().list().size(), 1u);
}

TEST_F(EventFormScreenTest, LeavingWithUnsavedChangesAsksFirst) {
    app().events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId)), false);
    // The edit page is opened with nothing beneath it, so leaving it has to lead to the day's
    // detail without a page to go back to.
    openApp({"/events/" + dayId + "/edit"});
    ASSERT_NE(shown("form-title"), nullptr);
    EXPECT_EQ(textOf("scaffold-title"), "Edit day");

    // Unchanged, Esc leaves at once for the day's detail.
    key(Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().location == "/events/" + dayId; }));

    window.router().push("/events/" + dayId + "/edit");
    // While the stack is still moving between pages, input could meet the page being left.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return !property(window.find("router-stack"), "busy").toBool(); }));
    shown("form-title")->forceActiveFocus();
    // Added at the end of the stored title, which makes "Launch!" and gives the form a change to
    // ask about.
    type(QStringLiteral("!"));
    ASSERT_EQ(textOf("form-title"), "Launch!");
    key(Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil([&] { return asksToDiscard(); }));
    // Rejecting keeps the user on the edit page with the change still there, so the back button
    // must ask again.
    click("dialog-reject");
    EXPECT_TRUE(testing::waitUntil([&] { return !asksToDiscard(); }));
    EXPECT_EQ(window.router().current().location, "/events/" + dayId + "/edit");

    click("scaffold-back");
    ASSERT_TRUE(testing::waitUntil([&] { return asksToDiscard(); }));
    click("dialog-accept");
    EXPECT_TRUE(testing::waitUntil(
        [&] { return window.router().current().location == "/events/" + dayId; }));
    // Discarding must not have written anything to the stored day.
    EXPECT_EQ(app().events().findByClientId(dayId)->title(), "Launch");
}

TEST_F(EventFormScreenTest, ClosingTheWindowWithUnsavedChangesAsksFirst) {
    openApp({"/", "/events/new"});
    type(QStringLiteral("Half typed"));

    // The close is refused while there are unsaved changes: the window stays visible and the
    // question appears. Accepting it then closes the window without storing the day.
    window.window().close();
    window.waitForFrame();
    EXPECT_TRUE(window.window().isVisible());
    ASSERT_TRUE(testing::waitUntil([&] { return asksToDiscard(); }));
    click("dialog-accept");

    EXPECT_TRUE(testing::waitUntil([&] { return !window.window().isVisible(); }));
    EXPECT_TRUE(app().events().list().empty());
}

TEST_F(EventFormScreenTest, ADeletedDayShowsTheMissingViewAndHomeLeavesIt) {
    // No day is stored under this id in this test, which the form meets in the same way as a day
    // that was deleted.
    openApp({"/events/" + dayId + "/edit"});
    ASSERT_NE(shown("form-missing"), nullptr);
    EXPECT_FALSE(isShown("form-save"));
    click("empty-state-action");
    EXPECT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
}

} // namespace
} // namespace norva
