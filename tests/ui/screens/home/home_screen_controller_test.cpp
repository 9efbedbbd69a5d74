/*
 * Tests the state behind the home list without drawing the screen: whether it shows tiles or one
 * of two empty states, how the category filter, a pin and the widget's day change it, and what a
 * tile says. Days and categories are stored first, reload() makes the providers read them again,
 * and the controller's tile model is then inspected. Some effects are there at once and others
 * only after events have run, so part of the checks wait.
 */
#include "days/count_readout.h"
#include "days/event_span.h"
#include "home_services.h"
#include "l10n/app_localizations.h"
#include "screens/home/home_screen.h"
#include "services/providers.h"
#include "support/fixed_screen_context.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace norva {
namespace {

using testing::category;
using testing::clientIdOf;
using testing::countdown;
using ListState = HomeScreenController::ListState;

class HomeScreenControllerTest : public ::testing::Test {
protected:
    void store(const Event& day) { services.app.events().upsert(day, false); }
    void store(const Category& kind) { services.app.categories().upsert(kind, false); }

    // The lists as they are in the database now.
    void reload() {
        // Invalidating drops the cached lists, and running both futures to their end puts the new
        // ones in place. A test can therefore check the controller right after reload() without
        // waiting.
        container().invalidate(eventsProvider);
        container().invalidate(categoriesProvider);
        testing::runTask(container().future(eventsProvider));
        testing::runTask(container().future(categoriesProvider));
    }

    // Keeps the order of the model, so comparing the result checks the sorting as well as which
    // days are shown.
    std::vector<std::string> titles(HomeScreenController& home) {
        std::vector<std::string> shown;
        for (const Event& day : home.tiles()->days()) {
            shown.push_back(day.title());
        }
        return shown;
    }

    QVariant tileData(HomeScreenController& home, int row, DayTileModel::Role role) {
        return home.tiles()->data(home.tiles()->index(row), role);
    }

    state::ProviderContainer& container() { return services.app.container(); }

    // Must stay declared before screens, which is built on its container: members are constructed
    // in this order and destroyed in reverse, so the container outlives the screen context.
    testing::HomeServices services;
    testing::FixedScreenContext screens{services.app.container(), CivilDate::today()};
};

TEST_F(HomeScreenControllerTest, TellsEachStateOfTheList) {
    HomeScreenController home(screens.get());
    // The controller exists before the days are loaded, so the load is run to its end first. Empty
    // is then the answer for a finished list without days.
    testing::runTask(container().future(eventsProvider));
    EXPECT_EQ(home.listState(), ListState::Empty);

    store(category(1, "Work"));
    store(category(2, "Home"));
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    reload();
    EXPECT_EQ(home.listState(), ListState::Tiles);

    // The only day belongs to category 1, so filtering by 2 leaves no tile although the list has a
    // day. That is a state of its own, apart from Empty.
    home.chooseCategory(QString::fromStdString(clientIdOf(2)));
    EXPECT_EQ(home.listState(), ListState::EmptyCategory);
    home.chooseCategory(QString::fromStdString(clientIdOf(1)));
    EXPECT_EQ(home.listState(), ListState::Tiles);
    EXPECT_EQ(titles(home), std::vector<std::string>{"Launch"});
}

TEST_F(HomeScreenControllerTest, KeepsThePreviousListWhileItReloads) {
    store(countdown(10, "Launch", "2030-01-01"));
    reload();
    HomeScreenController home(screens.get());
    // Created after the first load, so it counts only the signals of the reload below.
    QSignalSpy rebuilt(&home, &HomeScreenController::listChanged);

    // From here until the future has run there is no new list, and the two checks below look at
    // exactly that gap.
    container().invalidate(eventsProvider);
    EXPECT_EQ(home.listState(), ListState::Tiles);
    EXPECT_EQ(titles(home), std::vector<std::string>{"Launch"});
    testing::runTask(container().future(eventsProvider));
    EXPECT_EQ(home.listState(), ListState::Tiles);
    // The whole reload is announced once.
    EXPECT_EQ(rebuilt.count(), 1);
}

TEST_F(HomeScreenControllerTest, ShowsAllDaysAndForgetsAFilterWhoseCategoryWent) {
    store(category(1, "Work"));
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    store(countdown(11, "Party", "2030-02-01"));
    reload();
    HomeScreenController home(screens.get());
    home.chooseCategory(QString::fromStdString(clientIdOf(1)));
    // Makes sure the filter really hid Party; otherwise its return below would prove nothing.
    ASSERT_EQ(titles(home), std::vector<std::string>{"Launch"});

    services.app.categories().softDelete(clientIdOf(1), CivilDate(2024, 2, 1).toUtc());
    reload();
    // At once all days, the stored filter only after the frame.
    EXPECT_EQ(home.filter(), QString());
    EXPECT_EQ(titles(home), (std::vector<std::string>{"Launch", "Party"}));
    EXPECT_EQ(container().read(homeCategoryFilterProvider), clientIdOf(1));
    EXPECT_TRUE(testing::waitUntil(
        [&] { return !container().read(homeCategoryFilterProvider).has_value(); }));
}

TEST_F(HomeScreenControllerTest, LeavesAStaleFilterThatWasChangedBeforeTheFrameEnded) {
    store(category(2, "Home"));
    reload();
    // Category 1 was never stored in this test, so the filter is stale from the moment the
    // controller is built.
    container().set(homeCategoryFilterProvider, clientIdOf(1));
    HomeScreenController home(screens.get());
    // The user picks another category before the stale one is cleared.
    container().set(homeCategoryFilterProvider, clientIdOf(2));
    // Gives the clearing put off by the controller its chance to run. It has to notice that the
    // filter is no longer the stale one and leave the new choice alone.
    QCoreApplication::processEvents();
    EXPECT_EQ(container().read(homeCategoryFilterProvider), clientIdOf(2));
    EXPECT_EQ(home.filter(), QString::fromStdString(clientIdOf(2)));
}

TEST_F(HomeScreenControllerTest, NamesOnlyCategoriesOfTheListAndListsTheChipsInOrder) {
    // The last argument is the sort order: Home has 0 and Work has 1, so Home comes first although
    // it was stored second.
    store(category(1, "Work", 1));
    store(category(2, "Home", 0));
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    // Its category 9 is not among the stored ones, so the tile must not name any.
    store(countdown(11, "Lost", "2030-01-02", clientIdOf(9)));
    reload();
    HomeScreenController home(screens.get());

    ASSERT_EQ(home.categories().size(), 2);
    EXPECT_EQ(home.categories()[0].toMap()["name"], QStringLiteral("Home"));
    EXPECT_TRUE(
        tileData(home, 0, DayTileModel::CountLineRole).toString().endsWith(u"\u00A0· Work"));
    // The number of days left changes from day to day, so the expected text is put together with
    // the app's own label functions. It ends after the count, with no category behind it.
    EXPECT_EQ(tileData(home, 1, DayTileModel::SubtitleRole).toString(),
              QStringLiteral("2030-01-02\u00A0· ") +
                  QString::fromStdString(unbreakable(countLabel(
                      AppLocalizationsEn(), countdown(11, "Lost", "2030-01-02"),
                      spanFor(countdown(11, "Lost", "2030-01-02"), CivilDate::today())))));
}

TEST_F(HomeScreenControllerTest, MarksTheWidgetsDayAndTellsHowShowingADayWent) {
    store(countdown(10, "Launch", "2030-01-01"));
    store(countdown(11, "Party", "2030-02-01"));
    reload();
    HomeScreenController home(screens.get());
    QSignalSpy told(&home, &HomeScreenController::widgetMessage);

    home.showOnWidget(QString::fromStdString(clientIdOf(11)));
    // The outcome is told by a signal some time after the call, and the mark on the tile is
    // awaited separately, so neither check relies on which of them comes first.
    ASSERT_TRUE(testing::waitUntil([&] { return told.count() == 1; }));
    EXPECT_EQ(told.first().first().toString(), QStringLiteral("Showing on widget"));
    ASSERT_TRUE(
        testing::waitUntil([&] { return tileData(home, 1, DayTileModel::OnWidgetRole).toBool(); }));
    EXPECT_FALSE(tileData(home, 0, DayTileModel::OnWidgetRole).toBool());
}

TEST_F(HomeScreenControllerTest, PinningADayPutsItFirst) {
    store(countdown(10, "Launch", "2030-01-01"));
    store(countdown(11, "Party", "2030-02-01"));
    reload();
    HomeScreenController home(screens.get());

    // Party has the later date and would stand second, so only the pin can bring it to the top.
    home.togglePin(QString::fromStdString(clientIdOf(11)));
    ASSERT_TRUE(testing::waitUntil([&] {
        return titles(home) == std::vector<std::string>{"Party", "Launch"};
    }));
    EXPECT_TRUE(tileData(home, 0, DayTileModel::PinnedRole).toBool());
}

} // namespace
} // namespace norva
