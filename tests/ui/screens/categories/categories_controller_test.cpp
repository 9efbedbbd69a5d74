/*
 * Runs the controller of the categories screen against a real database file, the list providers,
 * the sync queue and the router. Tests seed rows straight into the stores, reload the providers,
 * build the controller and call one of its actions. They then compare three places that can
 * disagree: the rows the screen shows, the rows stored, and the mutations waiting for sync. Seeds
 * are saved clean, so a dirty flag or a queued mutation comes from the action under test.
 */
#include "navigation/router.h"
#include "screens/categories/categories_screen.h"
#include "services/providers.h"
#include "support/fixed_screen_context.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

namespace norva {
namespace {

using testing::category;
using testing::clientIdOf;
using testing::countdown;
using testing::runTask;
using ListState = CategoriesScreenController::ListState;

class CategoriesControllerTest : public ::testing::Test {
protected:
    AppServices& app() { return services.app; }
    state::ProviderContainer& container() { return app().container(); }

    // The false saves the row as if it were already synced: not dirty and with no mutation queued.
    // The tests that expect an empty queue or an exact count depend on it.
    void store(const Event& day) { app().events().upsert(day, false); }
    void store(const Category& kind) { app().categories().upsert(kind, false); }

    // Needed after store(), which writes below the providers. Both lists are invalidated before
    // either is awaited, and waiting for both means a controller built next finds its events and
    // categories loaded.
    void reload() {
        container().invalidate(eventsProvider);
        container().invalidate(categoriesProvider);
        runTask(container().future(eventsProvider));
        runTask(container().future(categoriesProvider));
    }

    // Reads the provider's list and not the screen's rows, so a refused action can be checked
    // without relying on the controller.
    std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        for (const Category& kind : runTask(container().future(categoriesProvider))) {
            names.push_back(kind.name());
        }
        return names;
    }

    std::vector<std::string> shownNames(const CategoriesScreenController& screen) {
        std::vector<std::string> names;
        for (const QVariant& row : screen.rows()) {
            names.push_back(row.toMap().value("name").toString().toStdString());
        }
        return names;
    }

    // Finds a row by client id, whatever its position. Without a match the map is empty, and a
    // count read from it is 0 and a text "".
    QVariantMap shownRow(const CategoriesScreenController& screen, int n) {
        for (const QVariant& row : screen.rows()) {
            if (row.toMap().value("clientId").toString().toStdString() == clientIdOf(n)) {
                return row.toMap();
            }
        }
        return {};
    }

    testing::HomeServices services;
    // Declared after services because it uses their container. The real today will do, since these
    // tests check no text that depends on the date.
    testing::FixedScreenContext screens{services.app.container(), CivilDate::today()};
};

TEST_F(CategoriesControllerTest, TellsEachStateOfTheList) {
    CategoriesScreenController screen(screens.get());
    reload();
    EXPECT_EQ(screen.listState(), ListState::Empty);

    store(category(1, "Work"));
    reload();
    EXPECT_EQ(screen.listState(), ListState::Rows);

    {
        // A second connection drops the table under the running app, so the next load has to fail.
        // The block closes that connection before the screen reloads.
        SQLite::Database database(app().database().file().string(), SQLite::OPEN_READWRITE);
        database.exec("DROP TABLE categories");
    }
    screen.reload();
    // The reload is not awaited, so the state is polled until the failure arrives.
    EXPECT_TRUE(testing::waitUntil([&] { return screen.listState() == ListState::Failed; }));
}

TEST_F(CategoriesControllerTest, CountsOnlyTheLiveDaysOfEachCategory) {
    store(category(1, "Work", 0));
    store(category(2, "Home", 1));
    // Work gets days 10, 11 and 12 and loses 12 to the soft delete, which leaves 2. Home has day
    // 13 only, so 1. Day 14 has no category and must not be counted for either.
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    store(countdown(11, "Review", "2030-02-01", clientIdOf(1)));
    store(countdown(12, "Gone", "2030-03-01", clientIdOf(1)));
    store(countdown(13, "Party", "2030-03-01", clientIdOf(2)));
    store(countdown(14, "Loose", "2030-03-01"));
    app().events().softDelete(clientIdOf(12), CivilDate(2024, 2, 1).toUtc());
    reload();

    CategoriesScreenController screen(screens.get());

    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_EQ(shownRow(screen, 1).value("dayCount").toInt(), 2);
    EXPECT_EQ(shownRow(screen, 2).value("dayCount").toInt(), 1);
}

TEST_F(CategoriesControllerTest, ShowsAColourOnlyWhenTheCategoryHasOne) {
    store(Category(CategoryFields{.clientId = clientIdOf(1), .name = "Work", .color = "#FF8800"}));
    store(category(2, "Home", 1));
    reload();

    CategoriesScreenController screen(screens.get());

    EXPECT_EQ(shownRow(screen, 1).value("color").toString(), "#FF8800");
    // A category without a colour gives an empty text, so the view needs no separate check for a
    // missing value.
    EXPECT_EQ(shownRow(screen, 2).value("color").toString(), "");
}

TEST_F(CategoriesControllerTest, AddingNumbersTheNewCategoryAfterTheListedOnes) {
    store(category(1, "Work", 0));
    store(category(2, "Home", 1));
    reload();
    CategoriesScreenController screen(screens.get());

    // True tells the view to empty its field, as the name has been dealt with.
    EXPECT_TRUE(runTask(screen.addCategory("  Travel  ")));

    // Asserted, not just expected, because the next lines take the last row to be the new
    // category.
    ASSERT_EQ(shownNames(screen), (std::vector<std::string>{"Work", "Home", "Travel"}));
    const QString id = screen.rows().back().toMap().value("clientId").toString();
    const std::optional<Category> made = app().categories().findByClientId(id.toStdString());
    // Two categories are listed, at 0 and 1, so the new one gets 2. Being dirty and queued once,
    // it will reach the server.
    EXPECT_EQ(made->sortOrder(), 2);
    EXPECT_TRUE(made->dirty());
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
}

// A name that is typed and what addCategory() answers for it. A name already in the list answers
// true, since the category exists and the text is done with; a blank one answers false and the
// text stays.
struct RefusedAdd {
    const char* typed;
    bool emptiesTheField;
};

// Takes the services and helpers of the controller fixture and adds the parameter, so each refused
// name runs on a fresh set of both.
class RefusedAddTest : public CategoriesControllerTest,
                       public ::testing::WithParamInterface<RefusedAdd> {};

TEST_P(RefusedAddTest, CreatesNothing) {
    store(category(1, "Work"));
    store(category(2, "Café", 1));
    reload();
    CategoriesScreenController screen(screens.get());

    EXPECT_EQ(runTask(screen.addCategory(QString::fromUtf8(GetParam().typed))),
              GetParam().emptiesTheField);

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Work", "Café"}));
    EXPECT_TRUE(app().syncStore().pendingMutations().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedAddTest,
                         ::testing::Values(RefusedAdd{"work", true}, RefusedAdd{"  WORK \t", true},
                                           RefusedAdd{"CAFÉ", true}, RefusedAdd{"", false},
                                           RefusedAdd{"   ", false}, RefusedAdd{"\u3000", false}));

// The table goes after the screen has loaded, so the rows are in memory and only the save fails.
// The error has to come out of the task, and the rows must stay as they were, without a Travel
// that was never stored.
TEST_F(CategoriesControllerTest, AStoreThatFailsEndsTheAddBeforeTheListChanges) {
    store(category(1, "Work"));
    reload();
    CategoriesScreenController screen(screens.get());
    {
        SQLite::Database database(app().database().file().string(), SQLite::OPEN_READWRITE);
        database.exec("DROP TABLE categories");
    }

    EXPECT_ANY_THROW(runTask(screen.addCategory("Travel")));

    EXPECT_EQ(shownNames(screen), std::vector<std::string>{"Work"});
    EXPECT_EQ(screen.listState(), ListState::Rows);
}

// Once trimmed and folded, the new name equals the stored "work". The search for a clash must
// therefore skip the category being renamed, or a change of case alone would be refused as a
// duplicate.
TEST_F(CategoriesControllerTest, RenamingToTheOwnNameInOtherCaseSavesTheNewForm) {
    store(category(1, "work"));
    reload();
    CategoriesScreenController screen(screens.get());

    runTask(screen.renameCategory(QString::fromStdString(clientIdOf(1)), " Work "));

    const std::optional<Category> renamed = app().categories().findByClientId(clientIdOf(1));
    EXPECT_EQ(renamed->name(), "Work");
    EXPECT_TRUE(renamed->dirty());
    EXPECT_GT(renamed->updatedAt(), CivilDate(2024, 1, 1).toUtc());
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
    EXPECT_EQ(shownNames(screen), std::vector<std::string>{"Work"});
}

// The parameter is the name typed for category 1, while category 2 holds the name it can clash
// with.
class RefusedRenameTest : public CategoriesControllerTest,
                          public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedRenameTest, KeepsTheOldName) {
    store(category(1, "Work"));
    store(category(2, "Home", 1));
    reload();
    CategoriesScreenController screen(screens.get());

    runTask(screen.renameCategory(QString::fromStdString(clientIdOf(1)),
                                  QString::fromUtf8(GetParam())));

    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Work", "Home"}));
    // The unchanged name must not be saved either: names alone would not show such a write, but
    // the dirty flag and the queue do.
    EXPECT_FALSE(app().categories().findByClientId(clientIdOf(1))->dirty());
    EXPECT_TRUE(app().syncStore().pendingMutations().empty());
}

// Another's name in any case, blank, and the unchanged name.
INSTANTIATE_TEST_SUITE_P(Names, RefusedRenameTest,
                         ::testing::Values("home", " HOME ", "", "  ", "Work", " Work "));

TEST_F(CategoriesControllerTest, DeletingTheHomeFilterCategoryUnfiltersHomeAndKeepsTheDaysLink) {
    store(category(1, "Work"));
    store(category(2, "Home", 1));
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    reload();
    container().set(homeCategoryFilterProvider, clientIdOf(1));
    CategoriesScreenController screen(screens.get());

    runTask(screen.deleteCategory(QString::fromStdString(clientIdOf(1))));

    EXPECT_EQ(container().read(homeCategoryFilterProvider), std::nullopt);
    EXPECT_EQ(shownNames(screen), std::vector<std::string>{"Home"});
    // Deleting is soft: the row can still be found but is no longer live, which lets the deletion
    // be sent to the server.
    const std::optional<Category> gone = app().categories().findByClientId(clientIdOf(1));
    EXPECT_FALSE(gone->isLive());
    // The day keeps pointing at the deleted category and is not rewritten, so the queue holds one
    // mutation, the category's own.
    EXPECT_EQ(app().events().findByClientId(clientIdOf(10))->categoryClientId(), clientIdOf(1));
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
}

// The counterpart of the test above: the filter is cleared only when it names the deleted
// category.
TEST_F(CategoriesControllerTest, DeletingAnotherCategoryKeepsTheHomeFilter) {
    store(category(1, "Work"));
    store(category(2, "Home", 1));
    reload();
    container().set(homeCategoryFilterProvider, clientIdOf(2));
    CategoriesScreenController screen(screens.get());

    runTask(screen.deleteCategory(QString::fromStdString(clientIdOf(1))));

    EXPECT_EQ(container().read(homeCategoryFilterProvider), clientIdOf(2));
}

TEST_F(CategoriesControllerTest, MovingRenumbersTheChangedCategoriesForSync) {
    store(category(1, "A", 0));
    store(category(2, "B", 1));
    store(category(3, "C", 2));
    store(category(4, "D", 3));
    reload();
    CategoriesScreenController screen(screens.get());

    // D goes from 3 to 1, which pushes B from 1 to 2 and C from 2 to 3. A keeps 0, so it stays
    // clean and three mutations are queued, not four.
    screen.move(3, 1);
    // The move itself is not awaited; waiting for the provider lets the reordered list arrive
    // before the rows are read.
    runTask(container().future(categoriesProvider));

    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"A", "D", "B", "C"}));
    EXPECT_FALSE(app().categories().findByClientId(clientIdOf(1))->dirty());
    EXPECT_EQ(app().categories().findByClientId(clientIdOf(4))->sortOrder(), 1);
    EXPECT_TRUE(app().categories().findByClientId(clientIdOf(4))->dirty());
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 3u);

    // The target is the position after the row is taken out, so with four rows 3 means last.
    screen.move(0, 3);
    runTask(container().future(categoriesProvider));
    EXPECT_EQ(shownNames(screen), (std::vector<std::string>{"D", "B", "C", "A"}));
}

TEST_F(CategoriesControllerTest, MovingOutOfRangeChangesNothing) {
    store(category(1, "A", 0));
    store(category(2, "B", 1));
    reload();
    CategoriesScreenController screen(screens.get());

    // With two rows the valid positions are 0 and 1. The first move ends past the list, the second
    // starts before it, and the third goes nowhere, so none may write or queue anything.
    screen.move(0, 2);
    screen.move(-1, 0);
    screen.move(1, 1);

    EXPECT_TRUE(app().syncStore().pendingMutations().empty());
}

TEST_F(CategoriesControllerTest, OpeningACategoryShowsTheHomeScreenFilteredToIt) {
    store(category(1, "Work"));
    reload();
    // Puts the categories screen on top of home first, so that open() has a page to leave. It must
    // return to home and not push a second one, which the stack size of 1 shows.
    app().container().read(routerProvider)->push("/categories");
    CategoriesScreenController screen(screens.get());

    screen.open(QString::fromStdString(clientIdOf(1)));

    EXPECT_EQ(container().read(homeCategoryFilterProvider), clientIdOf(1));
    EXPECT_EQ(container().read(routerProvider)->current().location, "/");
    EXPECT_EQ(container().read(routerProvider)->stack().size(), 1u);
}

} // namespace
} // namespace norva
