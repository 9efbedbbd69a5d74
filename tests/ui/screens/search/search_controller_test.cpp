/*
 * Runs the search controller over a seeded database and checks which days a query finds, which
 * state the list reports and how matches are marked. Tests write straight to the repositories, so
 * after changing rows they call the fixture's reload() before looking at the results. The query is
 * held in a provider of the container, not in the controller, so it stays set between steps of a
 * test and is seen by a second controller on the same container.
 */
#include "l10n/app_localizations.h"
#include "screens/search/search_screen.h"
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
using testing::runTask;
using ListState = SearchScreenController::ListState;

Event day(int n, const char* title, const char* isoDate, std::optional<std::string> note = {},
          std::optional<std::string> categoryClientId = {}) {
    EventFields fields = testing::dayFields(EventType::countdown, isoDate, title, clientIdOf(n));
    fields.note = std::move(note);
    fields.categoryClientId = std::move(categoryClientId);
    return Event(fields);
}

// The search over a real database: a few days in English and Chinese, one
// whose category was deleted.
class SearchControllerTest : public ::testing::Test {
protected:
    // The members, search among them, already exist when this body runs, so the closing reload
    // makes the providers read the rows stored here. Days and categories share clientIdOf, hence
    // the separate ranges: 1 to 3 for categories, 10 to 13 for days. The dates rise with the day
    // numbers, which is the order everyDay expects.
    SearchControllerTest() {
        store(category(1, "Work", 0));
        store(category(2, "家庭", 1));
        store(category(3, "Gone", 2));
        app().categories().softDelete(clientIdOf(3), CivilDate(2024, 2, 1).toUtc());
        store(day(10, "Launch day", "2030-01-01", "Ship the Café release", clientIdOf(1)));
        store(day(11, "妈妈的生日", "2030-02-01", "买蛋糕", clientIdOf(2)));
        store(day(12, "Trip to Prague", "2030-03-01", std::nullopt, clientIdOf(3)));
        store(day(13, "ΟΔΥΣΣΕΥΣ Reading", "2030-04-01", "  ", std::nullopt));
        reload();
    }

    AppServices& app() { return services.app; }
    state::ProviderContainer& container() { return app().container(); }
    void store(const Event& d) { app().events().upsert(d, false); }
    void store(const Category& c) { app().categories().upsert(c, false); }

    // Marks both providers stale, then runs their futures to the end, so a caller can read the
    // results at once without polling.
    void reload() {
        container().invalidate(eventsProvider);
        container().invalidate(categoriesProvider);
        runTask(container().future(eventsProvider));
        runTask(container().future(categoriesProvider));
    }

    // Leaves the query set, which the checks of listState() after a call rely on. The titles keep
    // the order of the result list.
    std::vector<std::string> found(const char* query) {
        search.setQuery(QString::fromUtf8(query));
        std::vector<std::string> titles;
        for (const Event& shown : search.results()->tiles().days()) {
            titles.push_back(shown.title());
        }
        return titles;
    }

    // Each member is built from the one before it: the screen context from the container of the
    // services, the controller from that context.
    testing::HomeServices services;
    testing::FixedScreenContext screens{services.app.container(), CivilDate::today()};
    SearchScreenController search{screens.get()};
};

// What a blank query must give: the fixture's four days, including the one whose category was
// deleted.
const std::vector<std::string> everyDay{"Launch day", "妈妈的生日", "Trip to Prague",
                                        "ΟΔΥΣΣΕΥΣ Reading"};

struct SearchCase {
    const char* query;
    std::vector<std::string> titles;
};

class SearchMatchTest : public SearchControllerTest,
                        public ::testing::WithParamInterface<SearchCase> {};

// Whole lists are compared, so an extra day or a different order fails just as a missing day does.
TEST_P(SearchMatchTest, FindsTheDaysInListOrder) {
    EXPECT_EQ(found(GetParam().query), GetParam().titles) << GetParam().query;
}

// A match may start anywhere in a text: "妈的" is found from the second character of "妈妈的生日". Case
// is folded but accents are not dropped, so "CAFÉ" finds "Café" and "cafe" does not. U+3000 is the
// ideographic space and counts as a blank.
INSTANTIATE_TEST_SUITE_P(
    Queries, SearchMatchTest,
    ::testing::Values(SearchCase{"", everyDay}, SearchCase{"   ", everyDay},
                      SearchCase{"\u3000", everyDay},
                      // Case is ignored in the query and in the texts; blanks around the
                      // query are not searched for.
                      SearchCase{"LAUNCH", {"Launch day"}},
                      SearchCase{"  launch  ", {"Launch day"}}, SearchCase{"day", {"Launch day"}},
                      // Blanks inside the query are.
                      SearchCase{"h d", {"Launch day"}},
                      // The note, with its accented letters in either case.
                      SearchCase{"CAFÉ", {"Launch day"}}, SearchCase{"cafe", {}},
                      // Through the category name alone.
                      SearchCase{"work", {"Launch day"}}, SearchCase{"家", {"妈妈的生日"}},
                      // Chinese by any part of a title or note.
                      SearchCase{"生日", {"妈妈的生日"}}, SearchCase{"蛋糕", {"妈妈的生日"}},
                      SearchCase{"妈的", {"妈妈的生日"}},
                      // Greek letters folded, the final sigma too.
                      SearchCase{"οδυσσευς", {"ΟΔΥΣΣΕΥΣ Reading"}},
                      SearchCase{"Οδυσσευσ", {"ΟΔΥΣΣΕΥΣ Reading"}},
                      // A deleted category's name finds nothing; a day without note is
                      // still found by its title.
                      SearchCase{"gone", {}}, SearchCase{"prague", {"Trip to Prague"}},
                      SearchCase{"nothing like it", {}}));

TEST_F(SearchControllerTest, TellsEachStateOfTheResults) {
    EXPECT_EQ(search.listState(), ListState::Results);
    found("no such day");
    EXPECT_EQ(search.listState(), ListState::NoMatch);

    // The query "no such day" is still set here, so having no days at all must take precedence
    // over having no match.
    for (int n = 10; n <= 13; ++n) {
        app().events().softDelete(clientIdOf(n), CivilDate(2024, 2, 1).toUtc());
    }
    reload();
    EXPECT_EQ(search.listState(), ListState::NoDays);

    {
        // A second connection removes the table under the app, so that the next read fails. The
        // block closes it again before the reload.
        SQLite::Database database(app().database().file().string(), SQLite::OPEN_READWRITE);
        database.exec("DROP TABLE events");
    }
    // Unlike the fixture's reload(), nothing here runs the futures to the end, so the failure has
    // to be waited for.
    search.reload();
    EXPECT_TRUE(testing::waitUntil([&] { return search.listState() == ListState::Failed; }));
}

TEST_F(SearchControllerTest, TheQueryIsSharedAndOutlivesTheScreen) {
    search.setQuery(" Launch");
    // The query is kept as typed, leading blank included; the single result below shows that the
    // blank was still not searched for.
    EXPECT_EQ(container().read(searchQueryProvider), " Launch");

    SearchScreenController again(screens.get());
    EXPECT_EQ(again.query(), " Launch");
    EXPECT_EQ(again.results()->rowCount(), 1);

    // Written to the provider directly, past both controllers, and the first one must follow it.
    container().set(searchQueryProvider, "");
    EXPECT_EQ(search.query(), "");
    EXPECT_EQ(search.results()->rowCount(), 4);
}

TEST_F(SearchControllerTest, ANewDayListIsSearchedAgain) {
    found("party");
    EXPECT_EQ(search.listState(), ListState::NoMatch);

    // The query stays "party" and is not set again, so the match can only come from the new list.
    store(day(14, "Party", "2030-05-01"));
    reload();

    EXPECT_EQ(search.listState(), ListState::Results);
    EXPECT_EQ(search.results()->tiles().days().front().title(), "Party");
}

TEST_F(SearchControllerTest, RenamingTheCategoryChangesWhatItFinds) {
    EXPECT_EQ(found("office"), std::vector<std::string>{});

    // The same client id with another name: day 10 refers to that id and need not be stored again.
    store(category(1, "Office", 0));
    reload();

    EXPECT_EQ(found("office"), std::vector<std::string>{"Launch day"});
}

TEST_F(SearchControllerTest, TheResultsMarkTheMatchInTitleNoteAndCategoryName) {
    search.setMarkColour("#112233");
    search.setQuery("LA");
    SearchResultModel& results = *search.results();
    ASSERT_EQ(results.rowCount(), 1);
    const QModelIndex first = results.index(0, 0);

    EXPECT_EQ(results.data(first, SearchResultModel::MarkedTitleRole).toString(),
              "<b><font color=\"#112233\">La</font></b>unch day");
    // Nothing to mark in the note: the tile shows it as it is.
    EXPECT_EQ(results.data(first, SearchResultModel::MarkedNoteRole).toString(), "");
    EXPECT_EQ(results.data(first, SearchResultModel::MarkedCountLineRole).toString(), "");
    EXPECT_EQ(results.data(first, DayTileModel::TitleRole).toString(), "Launch day");

    // A model index holds only until the model changes, so each new query asks for a fresh one.
    search.setQuery("É");
    EXPECT_EQ(results.data(results.index(0, 0), SearchResultModel::MarkedNoteRole).toString(),
              "Ship the Caf<b><font color=\"#112233\">é</font></b> release");

    // The line begins with a count that depends on today's date, so only its end is compared.
    search.setQuery("or");
    const QString countLine =
        results.data(results.index(0, 0), SearchResultModel::MarkedCountLineRole).toString();
    // Only the category name: the count was not searched.
    EXPECT_TRUE(countLine.endsWith(u"\u00A0· W<b><font color=\"#112233\">or</font></b>k"))
        << countLine.toStdString();
}

} // namespace
} // namespace norva
