/*
 * Sends mouse and key events to the categories screen and checks both what is drawn and what the
 * stores hold. A test stores its categories first, opens the screen, then finds items by object
 * name and acts on them. Effects of an action may arrive later through the event loop, so most
 * results are polled with waitUntil rather than read once. Tests of data compare the names in the
 * store, while tests of moving and undo compare the rows by their height on the screen.
 */
#include "navigation/router.h"
#include "services/providers.h"
#include "support/app_qml_window.h"
#include "support/qml_property.h"
#include "support/shown_items.h"
#include "support/type_text.h"
#include "support/wait_until.h"
#include "support/with_app_shortcuts.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QTest>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::category;
using testing::clientIdOf;
using testing::countdown;
using testing::waitUntil;

using testing::property;

// The categories screen in a window, driven by mouse and keys.
class CategoriesScreenTest : public ::testing::Test {
protected:
    // These are the window's own services, so a test and the screen work on the same stores.
    AppServices& app() { return window.services(); }

    // Writes straight to the store, past the screen. Tests call it before the screen opens, so the
    // rows are there from the start.
    void store(const Category& kind) { app().categories().upsert(kind, false); }

    // The screen on its own, where the router put it.
    void openApp() {
        // The location matters although the screen is shown without the app around it: the tap
        // test waits for it to become "/", and the drag test expects it to stay "/categories".
        window.router().go("/categories");
        window.showText("import Norva\nCategoriesScreen { route: ({}) }", QSize(420, 760));
    }

    // The item once it is shown; fails the test when it never is.
    QQuickItem* shown(const std::string& objectName) {
        return testing::waitShown(window, objectName);
    }

    // Answers for this moment, without waiting or failing the test, so a check that something goes
    // away has to poll it.
    bool isShown(const std::string& objectName) { return testing::isShown(window, objectName); }

    void click(const std::string& objectName) { testing::clickShown(window, objectName); }

    // A, B and C, in that order.
    void openWithThreeCategories() {
        // The last argument is the sort order, so the moving tests start from A 0, B 1, C 2.
        store(category(1, "A", 0));
        store(category(2, "B", 1));
        store(category(3, "C", 2));
        openApp();
    }

    // Takes no target: the text goes to the window, so a test must first give the field the focus,
    // by a click or through the dialog that opens.
    void type(const QString& text) { testing::typeText(window.window(), text); }

    QString fieldText() { return property(shown("categories-name-field"), "text").toString(); }

    // The names in the order the store lists them, without deleted categories. This reads the data
    // only; shownOrder tells what is drawn.
    std::vector<std::string> names() {
        std::vector<std::string> listed;
        for (const Category& kind : app().categories().list()) {
            listed.push_back(kind.name());
        }
        return listed;
    }

    // The rows' names from the top, as drawn.
    std::vector<std::string> shownOrder() {
        // Pairs compare by y first, so sorting gives the order on the screen: A at 120, B at 0 and
        // C at 60 come out as B, C, A.
        std::vector<std::pair<qreal, std::string>> rows;
        for (const Category& kind : app().categories().list()) {
            // A row that is not shown is skipped, so the result can be short while the list is
            // changing. Callers therefore poll until the whole order matches.
            if (QQuickItem* row = window.findShown(("category-row-" + kind.clientId()).c_str())) {
                rows.emplace_back(row->mapToScene({0, 0}).y(), kind.name());
            }
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> order;
        for (const auto& [y, name] : rows) {
            order.push_back(name);
        }
        return order;
    }

    // GoogleTest builds a new fixture for each test, so each gets its own window. The tests rely
    // on starting without categories, as when they expect the list to be exactly "Travel".
    AppQmlWindow window{false, Brightness::light};
};

// The two typed pieces add up to "  Travel ", and "Travel" is stored, so blanks are cut at both
// ends. Blanks alone must leave the button off, and a save must also empty the field and take away
// the empty state.
TEST_F(CategoriesScreenTest, SaveAddsTheTypedNameAndIsOffWhileItIsBlank) {
    openApp();
    ASSERT_NE(shown("categories-empty"), nullptr);
    EXPECT_FALSE(shown("categories-save")->isEnabled());

    click("categories-name-field");
    type("  ");
    EXPECT_FALSE(shown("categories-save")->isEnabled());
    type("Travel ");
    EXPECT_TRUE(shown("categories-save")->isEnabled());
    click("categories-save");

    EXPECT_TRUE(waitUntil([&] { return names() == std::vector<std::string>{"Travel"}; }));
    EXPECT_TRUE(waitUntil([&] { return fieldText().isEmpty(); }));
    EXPECT_FALSE(isShown("categories-empty"));
}

// " WORK" counts as the stored "Work", so the comparison ignores outer blanks and case. The field
// is emptied all the same, and the first spelling stays.
TEST_F(CategoriesScreenTest, EnterAddsAndADuplicateOnlyEmptiesTheField) {
    store(category(1, "Work"));
    openApp();
    ASSERT_NE(shown("category-row-" + clientIdOf(1)), nullptr);

    click("categories-name-field");
    type(" WORK");
    QTest::keyClick(&window.window(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return fieldText().isEmpty(); }));
    EXPECT_EQ(names(), std::vector<std::string>{"Work"});

    // There is no new click here, so this also needs the field to keep the focus after Enter.
    type(QStringLiteral("旅行"));
    QTest::keyClick(&window.window(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return names().size() == 2; }));
    EXPECT_TRUE(fieldText().isEmpty());
}

// The list must stay empty: clearing drops the typed name and does not save it.
TEST_F(CategoriesScreenTest, TheClearButtonEmptiesTheFieldAndKeepsItsFocus) {
    openApp();
    click("categories-name-field");
    type("Work");

    click("text-field-clear");

    EXPECT_TRUE(fieldText().isEmpty());
    EXPECT_TRUE(shown("categories-name-field")->hasActiveFocus());
    EXPECT_TRUE(names().empty());
}

TEST_F(CategoriesScreenTest, RowsShowTheLiveDayCountsAndTheRenameDialogRenames) {
    store(category(1, "Work"));
    app().events().upsert(countdown(10, "Launch", "2030-01-01", clientIdOf(1)), false);
    app().events().upsert(countdown(11, "Gone", "2030-01-01", clientIdOf(1)), false);
    // Both days belong to the category, but only "Launch" is still live, so the row has to count 1
    // and not 2.
    app().events().softDelete(clientIdOf(11), CivilDate(2024, 2, 1).toUtc());
    openApp();
    ASSERT_NE(shown("category-row-" + clientIdOf(1)), nullptr);
    EXPECT_EQ(property(window.findShown("category-day-count"), "text").toString(), "1");

    click("category-rename-" + clientIdOf(1));
    QQuickItem* field = shown("category-name-field");
    // Nothing clicks the field, so the dialog itself must give it the focus. Keys sent before that
    // would miss it.
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    EXPECT_EQ(property(field, "text").toString(), "Work");
    // Selects the old name so that typing replaces it; otherwise "Jobs" would be added to "Work".
    QTest::keyClick(&window.window(), Qt::Key_A, Qt::ControlModifier);
    type("Jobs");
    click("dialog-accept");

    EXPECT_TRUE(waitUntil([&] { return names() == std::vector<std::string>{"Jobs"}; }));
    EXPECT_TRUE(waitUntil(
        [&] { return property(window.findShown("category-name"), "text").toString() == "Jobs"; }));
}

// The same dialog is left by Escape and then accepted. After Escape the category must still be
// live, and only the accepted round may empty the list and bring back the empty state.
TEST_F(CategoriesScreenTest, DeleteAsksFirstAndThenRemovesTheRow) {
    store(category(1, "Work"));
    openApp();

    click("category-delete-" + clientIdOf(1));
    EXPECT_EQ(property(shown("dialog-message"), "text").toString(),
              "Days in this category will become uncategorized.");
    QTest::keyClick(&window.window(), Qt::Key_Escape);
    // The second click on delete has to wait for this, as an open dialog would still be in its
    // way.
    EXPECT_TRUE(waitUntil([&] { return !isShown("dialog-message"); }));
    EXPECT_TRUE(app().categories().findByClientId(clientIdOf(1))->isLive());

    click("category-delete-" + clientIdOf(1));
    ASSERT_NE(shown("dialog-message"), nullptr);
    click("dialog-accept");

    EXPECT_TRUE(waitUntil([&] { return names().empty(); }));
    ASSERT_NE(shown("categories-empty"), nullptr);
}

TEST_F(CategoriesScreenTest, UndoOfADeletePutsTheRowBackInItsPlace) {
    store(category(1, "A", 0));
    store(category(2, "B", 1));
    store(category(3, "C", 2));
    // The undo bar is the app's, over every page.
    window.router().go("/categories");
    window.showText(testing::withAppShortcuts("CategoriesScreen", "route: ({})"), QSize(420, 760));
    // The full order is awaited before the delete, so the later A, C can only come from the
    // removed row.
    ASSERT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"A", "B", "C"}; }));

    click("category-delete-" + clientIdOf(2));
    ASSERT_NE(shown("dialog-message"), nullptr);
    click("dialog-accept");
    ASSERT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"A", "C"}; }));
    EXPECT_EQ(property(shown("snack-bar-text"), "text").toString(), "Deleted");

    // B must return between A and C, not at the end, and be live again in the store. The bar's
    // action has to go once it is used, so the undo is offered once.
    click("snack-bar-action");
    EXPECT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"A", "B", "C"}; }));
    EXPECT_TRUE(app().categories().findByClientId(clientIdOf(2))->isLive());
    EXPECT_TRUE(waitUntil([&] { return !isShown("snack-bar-action"); }));
}

TEST_F(CategoriesScreenTest, TappingARowShowsHomeFilteredToIt) {
    store(category(1, "Work"));
    openApp();

    click("category-row-" + clientIdOf(1));

    EXPECT_TRUE(waitUntil([&] { return window.router().current().location == "/"; }));
    // The filter holds the client id, not the name, so it is compared with the id of the tapped
    // row's category.
    EXPECT_EQ(app().container().read(homeCategoryFilterProvider), clientIdOf(1));
}

// Two steps down and one up take the rows from A, B, C through B, A, C and B, C, A back to B, A,
// C. The keys go to the focused row, so the second press works only if the focus moved along with
// A.
TEST_F(CategoriesScreenTest, CtrlDownAndCtrlUpMoveTheFocusedRowAndItKeepsTheFocus) {
    openWithThreeCategories();
    QQuickItem* first = shown("category-row-" + clientIdOf(1));
    ASSERT_NE(first, nullptr);
    first->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(first->hasActiveFocus());

    QTest::keyClick(&window.window(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"B", "A", "C"}; }));
    EXPECT_TRUE(waitUntil([&] {
        // The row is looked up again in each poll instead of using the first pointer, so the check
        // also holds if the move gives the row a new item.
        QQuickItem* moved = window.findShown(("category-row-" + clientIdOf(1)).c_str());
        return moved && moved->hasActiveFocus();
    }));
    QTest::keyClick(&window.window(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"B", "C", "A"}; }));
    QTest::keyClick(&window.window(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"B", "A", "C"}; }));

    // B ends on top, so its order went from 1 to 0. It was never the focused row, which shows that
    // the rows displaced by a move are stored and marked for sync too.
    EXPECT_EQ(app().categories().findByClientId(clientIdOf(2))->sortOrder(), 0);
    EXPECT_TRUE(app().categories().findByClientId(clientIdOf(2))->dirty());
    EXPECT_FALSE(app().syncStore().pendingMutations().empty());
}

TEST_F(CategoriesScreenTest, DraggingTheHandleMovesTheRow) {
    openWithThreeCategories();
    QQuickItem* handle = shown("category-drag-" + clientIdOf(1));
    ASSERT_NE(handle, nullptr);
    // The distance between two row tops, measured before the press because the rows shift during
    // the drag.
    const qreal rowStep = shown("category-row-" + clientIdOf(2))->mapToScene({0, 0}).y() -
                          shown("category-row-" + clientIdOf(1))->mapToScene({0, 0}).y();

    QPoint at = AppQmlWindow::centreOf(handle);
    QTest::mousePress(&window.window(), Qt::LeftButton, {}, at);
    const int steps = 12;
    // Moves in small steps, as a hand would, rather than in one jump. Each point is counted from
    // the fixed start, so rounding does not add up: with a row step of 60, step 1 is at 10 and
    // step 12 at 120, two rows down.
    for (int step = 1; step <= steps; ++step) {
        QTest::mouseMove(&window.window(), at + QPoint(0, int(2 * rowStep * step / steps)), 10);
    }
    QTest::mouseRelease(&window.window(), Qt::LeftButton, {}, at + QPoint(0, int(2 * rowStep)), 10);

    EXPECT_TRUE(waitUntil([&] { return shownOrder() == std::vector<std::string>{"B", "C", "A"}; }));
    EXPECT_EQ(app().categories().findByClientId(clientIdOf(1))->sortOrder(), 2);
    // A drag is no tap: the screen stays.
    EXPECT_EQ(window.router().current().location, "/categories");
}

} // namespace
} // namespace norva
