/*
 * Drives the search screen in a window with key and mouse events, and checks the tiles shown, the
 * focus and the route the router ends on. A test stores its days, opens the screen and then types.
 * The field and the query provider must agree in both directions, so some tests read the provider
 * after typing and one writes to it. What follows from input may show late, so most such checks
 * poll with waitUntil.
 */
#include "navigation/router.h"
#include "services/providers.h"
#include "support/app_qml_window.h"
#include "support/qml_property.h"
#include "support/shown_items.h"
#include "support/type_text.h"
#include "support/wait_until.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QTest>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::clientIdOf;
using testing::countdown;
using testing::waitUntil;

using testing::property;

// The search screen in a window, driven by mouse and keys.
class SearchScreenTest : public ::testing::Test {
protected:
    AppServices& app() { return window.services(); }

    // Called before openScreen(), so the days are there when the screen first reads them. "Launch"
    // and "Lunch" are close on purpose: "LUNCH" must match day 12 and not day 10.
    void storeDays() {
        app().events().upsert(countdown(10, "Launch", "2030-01-01"), false);
        app().events().upsert(countdown(11, "妈妈的生日", "2030-02-01"), false);
        app().events().upsert(countdown(12, "Lunch with Ana", "2030-03-01"), false);
    }

    // The push makes the router stand at /search, so a later move shows in its location; showText
    // builds the screen itself. A second call builds a new screen over the same services.
    void openScreen() {
        window.router().push("/search");
        window.showText("import Norva\nSearchScreen { route: ({}) }", QSize(420, 760));
    }

    QQuickItem* shown(const std::string& objectName) {
        return testing::waitShown(window, objectName);
    }

    bool isShown(const std::string& objectName) { return testing::isShown(window, objectName); }

    void click(const std::string& objectName) { testing::clickShown(window, objectName); }

    QQuickItem* field() { return shown("search-field"); }

    // The days shown, by their tiles.
    std::vector<int> shownDays() {
        // The result is in number order, not in the order on screen, and tells only of days 10 to
        // 12.
        std::vector<int> days;
        for (int n = 10; n <= 12; ++n) {
            if (isShown("day-tile-" + clientIdOf(n))) {
                days.push_back(n);
            }
        }
        return days;
    }

    AppQmlWindow window{false, Brightness::light};
};

TEST_F(SearchScreenTest, TheFieldHasTheFocusAndTypingNarrowsTheDays) {
    storeDays();
    openScreen();
    // Keys go to the item that has the focus, so typing must not start earlier.
    ASSERT_TRUE(waitUntil([&] { return field()->hasActiveFocus(); }));
    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{10, 11, 12}; }));

    testing::typeText(window.window(), "LUNCH");
    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{12}; }));
    EXPECT_EQ(app().container().read(searchQueryProvider), "LUNCH");

    // Selects the old query, so that the next text replaces "LUNCH" and is not added to it.
    QTest::keyClick(&window.window(), Qt::Key_A, Qt::ControlModifier);
    testing::typeText(window.window(), QStringLiteral("生日"));
    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{11}; }));
    EXPECT_EQ(property(shown("day-tile-title"), "text").toString(),
              QStringLiteral("妈妈的<b><font color=\"%1\">生日</font></b>")
                  .arg(window.theme().accent().name()));
}

TEST_F(SearchScreenTest, NoMatchSaysSoAndTheClearButtonShowsEveryDayAgain) {
    storeDays();
    openScreen();
    testing::typeText(window.window(), "zzz");
    // Once this message is up the list has settled, so the tiles can be checked without polling.
    ASSERT_NE(shown("search-no-match"), nullptr);
    EXPECT_TRUE(shownDays().empty());

    QQuickItem* clear = nullptr;
    // The assignment inside the condition keeps the item found and ends the wait as soon as it is
    // not null.
    ASSERT_TRUE(waitUntil([&] { return (clear = window.findShown("text-field-clear")); }));
    QTest::mouseClick(&window.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(clear));

    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{10, 11, 12}; }));
    EXPECT_EQ(property(field(), "text").toString(), "");
    EXPECT_EQ(app().container().read(searchQueryProvider), "");
    // The click must not take the focus from the field, so that the user can type on.
    EXPECT_TRUE(field()->hasActiveFocus());
    EXPECT_FALSE(isShown("text-field-clear"));
}

TEST_F(SearchScreenTest, TheQueryIsStillThereWhenTheScreenOpensAgain) {
    storeDays();
    openScreen();
    testing::typeText(window.window(), "launch");
    ASSERT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{10}; }));

    // This screen is new and nothing is typed into it, so its text can only come from the
    // provider.
    openScreen();

    EXPECT_EQ(property(field(), "text").toString(), "launch");
    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{10}; }));
}

TEST_F(SearchScreenTest, AQueryChangedElsewhereReachesTheFieldWithTheCursorAtTheEnd) {
    storeDays();
    openScreen();
    // Puts the cursor at 1, so that its place after the five letters of "Lunch" shows that it was
    // moved to the end.
    testing::typeText(window.window(), "x");

    app().container().set(searchQueryProvider, "Lunch");

    EXPECT_TRUE(waitUntil([&] { return property(field(), "text").toString() == "Lunch"; }));
    EXPECT_EQ(property(field(), "cursorPosition").toInt(), 5);
    EXPECT_TRUE(waitUntil([&] { return shownDays() == std::vector<int>{12}; }));
}

TEST_F(SearchScreenTest, TappingATileOpensTheDay) {
    storeDays();
    openScreen();

    click("day-tile-" + clientIdOf(12));

    EXPECT_EQ(window.router().current().location, "/events/" + clientIdOf(12));
}

TEST_F(SearchScreenTest, WithoutDaysItOffersToAddOne) {
    // No days are stored, so the list must offer to add one and not report a failed match.
    openScreen();
    ASSERT_NE(shown("search-no-days"), nullptr);

    click("empty-state-action");

    EXPECT_EQ(window.router().current().location, "/events/new");
}

} // namespace
} // namespace norva
