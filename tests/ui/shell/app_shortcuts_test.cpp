/*
 * Exercises the app's commands and the keys bound to them. The first test calls AppCommands
 * directly and reads the route it leaves; the others show NorvaApp.qml and send real key and mouse
 * events. Results are read from the router, the event store and the provider container behind the
 * fixture's window, as well as from the items on screen. The interface answers input later, so
 * tests wait for a dialog, page or location before sending the next key, which could otherwise
 * land on the page beneath.
 */
#include "actions/delete_undo.h"
#include "navigation/router.h"
#include "services/providers.h"
#include "shell/app_commands.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/fixed_screen_context.h"
#include "support/qml_property.h"
#include "support/shown_items.h"
#include "support/type_text.h"
#include "support/wait_until.h"
#include "sync/sync_status.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::property;

// One fixed id lets the tests build the day's routes, its tile's name and its store lookups from
// the same value.
const std::string launchDayId = "00000000-0000-4000-8000-00000000000a";
const std::string launchDayPage = "/events/" + launchDayId;

// A command that should be refused is written with the same location in from and to; the test
// derives the expected return value from that. The std::function takes either a pointer to a
// member or a lambda that supplies an argument.
struct CommandCase {
    const char* name;
    std::string from;
    std::function<bool(AppCommands&)> command;
    std::string to;
};

class AppShortcutsTest : public ::testing::Test {
protected:
    AppServices& app() { return window.services(); }

    void storeLaunch() {
        app().events().upsert(
            Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", launchDayId)),
            false);
    }

    // The route is set before the window shows, so the app starts on that page. At 420 wide the
    // shell is below its split, so a day's detail is a page of its own. Days the page should list
    // from the start are stored before this call.
    void openApp(const std::string& location) {
        window.router().go(location);
        window.show(QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")), QSize(420, 760));
    }

    // False both when the record is gone and when it is still stored but no longer live, so either
    // form of deletion counts.
    bool listsLaunch() {
        const std::optional<Event> stored = app().events().findByClientId(launchDayId);
        return stored && stored->isLive();
    }

    // Waits for a frame after the key, which lets bindings and focus settle, but not for a dialog
    // or page to finish appearing; callers wait for those themselves.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window.window(), key, modifiers);
        window.waitForFrame();
    }

    SyncViewKind syncKind() { return app().container().read(syncControllerProvider)->view().kind; }
    // Whether a key started a run: the status is watched while the key is
    // pressed, since a refused connection can end the run before the press
    // returns.
    bool keyStartsARun(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Once true it stays true, so a run that goes to syncing and then to an error within one
        // key press still counts. The subscription is declared after it and so ends first, before
        // the captured flag goes away.
        bool started = false;
        const Subscription watching =
            app().container().read(syncControllerProvider)->onChange([&](const SyncView& view) {
                started = started || view.kind == SyncViewKind::syncing;
            });
        QTest::keyClick(&window.window(), key, modifiers);
        // The second check also accepts a run that is merely in progress. Callers must let an
        // earlier run settle first, or it would be taken for one started by this key.
        return started || syncKind() == SyncViewKind::syncing;
    }
    // Settled means no longer syncing, whether the run succeeded or failed; false means the wait
    // timed out.
    bool syncSettled() {
        return testing::waitUntil([&] { return syncKind() != SyncViewKind::syncing; });
    }

    bool atLocation(const std::string& location) {
        return testing::waitUntil([&] { return window.router().current().location == location; });
    }

    AppQmlWindow window{false, Brightness::light};
};

TEST_F(AppShortcutsTest, EachCommandGoesWhereItsRouteAllowsAndTheFormKeepsItsEdits) {
    storeLaunch();
    testing::FixedScreenContext screens(app().container(), CivilDate(2026, 3, 1));
    AppCommands commands(screens.get());
    // Both forms, new and edit, refuse commands that would leave them, which is how unsaved edits
    // are kept. Destinations count from 1: 2 is "/categories", 4 is "/settings", and 5 is out of
    // range and does nothing.
    const std::vector<CommandCase> cases{
        {"new day from home", "/", &AppCommands::newDay, "/events/new"},
        {"new day from a day", launchDayPage, &AppCommands::newDay, "/events/new"},
        {"no new day over the form", "/events/new", &AppCommands::newDay, "/events/new"},
        {"search from a day", launchDayPage, &AppCommands::search, "/search"},
        {"settings from search", "/search", &AppCommands::settings, "/settings"},
        {"no settings over an edit", launchDayPage + "/edit", &AppCommands::settings,
         launchDayPage + "/edit"},
        {"edit the day shown", launchDayPage, &AppCommands::editSelectedDay,
         launchDayPage + "/edit"},
        {"no day to edit at home", "/", &AppCommands::editSelectedDay, "/"},
        {"edit a day from its menu", "/search",
         [](AppCommands& c) { return c.edit(QString::fromStdString(launchDayId)); },
         launchDayPage + "/edit"},
        {"second destination", "/", [](AppCommands& c) { return c.goToDestination(2); },
         "/categories"},
        {"fourth destination", launchDayPage, [](AppCommands& c) { return c.goToDestination(4); },
         "/settings"},
        {"no fifth destination", "/search", [](AppCommands& c) { return c.goToDestination(5); },
         "/search"},
        {"no destination from the form", "/events/new",
         [](AppCommands& c) { return c.goToDestination(1); }, "/events/new"},
    };
    for (const CommandCase& each : cases) {
        window.router().go(each.from);
        const bool acted = each.command(commands);
        EXPECT_EQ(window.router().current().location, each.to) << each.name;
        // The return value must say whether the command moved. For "no new day over the form" both
        // locations are "/events/new", so false is expected; from "/" to "/events/new" it must be
        // true.
        EXPECT_EQ(acted, each.to != each.from) << each.name;
    }

    window.router().go(launchDayPage);
    EXPECT_EQ(commands.selectedDayId().toStdString(), launchDayId);
    // The edit page has the day's id in its path, yet it counts as having no selected day, just as
    // Home does.
    for (const std::string& location : {std::string("/"), launchDayPage + "/edit"}) {
        window.router().go(location);
        EXPECT_TRUE(commands.selectedDayId().isEmpty()) << location;
    }
}

TEST_F(AppShortcutsTest, DeleteAsksThenEnterDeletesAndUndoPutsTheDayBack) {
    storeLaunch();
    openApp(launchDayPage);
    testing::waitShown(window, "event-detail-screen");

    press(Qt::Key_Delete);
    ASSERT_TRUE(testing::waitShown(window, "dialog-message"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil([&] { return !testing::isShown(window, "dialog-message"); }));
    EXPECT_TRUE(listsLaunch()) << "Esc cancels";

    // The same dialog is opened again to take the other branch. Return confirms without a click,
    // and the store is read only after the page has gone Home.
    press(Qt::Key_Delete);
    ASSERT_TRUE(testing::waitShown(window, "dialog-message"));
    press(Qt::Key_Return);
    ASSERT_TRUE(atLocation("/"));
    EXPECT_FALSE(listsLaunch());
    QQuickItem* bar = testing::waitShown(window, "snack-bar-text");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(property(bar, "text").toString(), "Deleted");

    // Undo must do three things: make the record live again, bring its tile back to the list, and
    // dismiss the bar so that it can't be used twice.
    testing::clickShown(window, "snack-bar-action");
    EXPECT_TRUE(testing::waitUntil([&] { return listsLaunch(); }));
    EXPECT_TRUE(testing::waitShown(window, "day-tile-" + launchDayId));
    EXPECT_TRUE(testing::waitUntil([&] { return !testing::isShown(window, "snack-bar-action"); }));
}

TEST_F(AppShortcutsTest, KeysThatMeanTextStayInTheSearchField) {
    openApp("/search");
    testing::clickShown(window, "search-field");
    // The question mark must be typed, not open the shortcuts sheet. Left then puts the cursor
    // between "?" and "b", and Delete removes the "b", leaving "a?" as the query. Ctrl+N carries
    // no text, so it still works as a shortcut from inside the field.
    testing::typeText(window.window(), QStringLiteral("a?b"));
    press(Qt::Key_Left);
    press(Qt::Key_Delete);
    press(Qt::Key_N, Qt::ControlModifier);

    EXPECT_EQ(app().container().read(searchQueryProvider), "a?");
    EXPECT_FALSE(testing::isShown(window, "keyboard-shortcuts-sheet"));
    EXPECT_TRUE(atLocation("/events/new")) << "Ctrl+N means no text";
}

TEST_F(AppShortcutsTest, TheSheetOpensOnQuestionMarkAndF1AndNavigationKeysMove) {
    openApp("/");
    testing::waitShown(window, "home-screen");

    // Sent as a character, not through press, which takes a Qt::Key; the sheet is then closed once
    // with Return and once with Escape.
    QTest::keyClick(&window.window(), '?');
    ASSERT_TRUE(testing::waitShown(window, "keyboard-shortcuts-list"));
    press(Qt::Key_Return);
    ASSERT_TRUE(
        testing::waitUntil([&] { return !testing::isShown(window, "keyboard-shortcuts-list"); }));
    press(Qt::Key_F1);
    ASSERT_TRUE(testing::waitShown(window, "keyboard-shortcuts-list"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(
        testing::waitUntil([&] { return !testing::isShown(window, "keyboard-shortcuts-list"); }));

    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(atLocation("/categories"));
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(atLocation("/search"));
    press(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(atLocation("/settings"));
}

TEST_F(AppShortcutsTest, TheRefreshKeysPullTheShownPageOrSyncWhereNoneIs) {
    openApp("/settings");
    QQuickItem* pull = testing::waitShown(window, "settings-pull-to-refresh");
    ASSERT_NE(pull, nullptr);
    // A run may already be under way when the app opens, and keyStartsARun would mistake it for
    // its own.
    ASSERT_TRUE(syncSettled());
    // Looked at before the unreachable server's refusal comes in.
    QSignalSpy indicator(pull, SIGNAL(refreshingChanged()));
    EXPECT_TRUE(keyStartsARun(Qt::Key_R, Qt::ControlModifier));
    // The refusal may arrive before this line, with the indicator already off again. A recorded
    // change of refreshing then proves that it was on.
    EXPECT_TRUE(property(pull, "refreshing").toBool() || indicator.count() > 0)
        << "with the pull's indicator";
    ASSERT_TRUE(testing::waitUntil([&] { return !property(pull, "refreshing").toBool(); }));
    ASSERT_TRUE(syncSettled());

    // The new day's form has no pull.
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(atLocation("/events/new"));
    ASSERT_TRUE(testing::waitShown(window, "event-form-screen"));
    // With no pull to trigger, the key has to start the run itself. The earlier run was allowed to
    // settle, so this one is new.
    EXPECT_TRUE(keyStartsARun(Qt::Key_F5));
    EXPECT_TRUE(syncSettled());
}

TEST_F(AppShortcutsTest, CtrlFOnSearchSelectsTheQueryToTypeOver) {
    openApp("/search");
    testing::clickShown(window, "search-field");
    testing::typeText(window.window(), QStringLiteral("run"));
    // Tab moves the focus out of the field, so Ctrl+F has to bring it back as well as select the
    // text.
    press(Qt::Key_Tab);
    QQuickItem* field = testing::waitShown(window, "search-field");
    ASSERT_FALSE(field->hasActiveFocus());

    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(property(field, "selectedText").toString(), "run");
    // Typing over the selection leaves just "walk". Had the focus returned without a selection,
    // "run" would still be part of the query.
    testing::typeText(window.window(), QStringLiteral("walk"));
    EXPECT_EQ(app().container().read(searchQueryProvider), "walk");
}

TEST_F(AppShortcutsTest, ADaysMenuOpensByRightClickAndByKeysAndDeletesWithUndo) {
    storeLaunch();
    openApp("/");
    QQuickItem* tile = testing::waitShown(window, "day-tile-" + launchDayId);
    ASSERT_NE(tile, nullptr);

    QTest::mouseClick(&window.window(), Qt::RightButton, {}, AppQmlWindow::centreOf(tile));
    testing::clickShown(window, "day-menu-pin");
    EXPECT_TRUE(
        testing::waitUntil([&] { return app().events().findByClientId(launchDayId)->pinned(); }));

    // The pinned day's tile is made anew.
    tile = testing::waitShown(window, "day-tile-" + launchDayId);
    ASSERT_NE(tile, nullptr);
    // The menu key acts on the focused item, and the remade tile doesn't inherit the old one's
    // focus, so it is given here.
    tile->forceActiveFocus();
    press(Qt::Key_F10, Qt::ShiftModifier);
    testing::clickShown(window, "day-menu-delete");
    ASSERT_TRUE(testing::waitShown(window, "dialog-message"));
    press(Qt::Key_Return);
    EXPECT_TRUE(testing::waitUntil([&] { return !listsLaunch(); }));

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(testing::waitUntil([&] { return listsLaunch(); }));
    // Undo has to restore the day with the pin set earlier, not merely make a day with the same id
    // live again.
    EXPECT_TRUE(app().events().findByClientId(launchDayId)->pinned()) << "as it was when deleted";
}

} // namespace
} // namespace norva
