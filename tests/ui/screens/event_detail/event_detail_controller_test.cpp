/*
 * Tests the controller behind the day detail without its page, on the app's real services and with
 * a today that the test controls. A test stores a day, opens a controller on its client id, waits
 * until it has left the Loading state and then reads its texts or calls its actions. Actions are
 * checked by their traces: the state and the stores, the router's location, and the widget
 * snapshot written to disk. What follows an action is mostly polled, because it arrives through
 * the event loop.
 */
#include "actions/event_actions.h"
#include "days/category.h"
#include "event_detail_day_ids.h"
#include "l10n/app_localizations.h"
#include "navigation/router.h"
#include "screens/event_detail/event_detail_screen.h"
#include "services/providers.h"
#include "shared_data_folder.h"
#include "shell/current_date.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/file_content.h"
#include "support/fixed_screen_context.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <SQLiteCpp/Database.h>
#include <memory>

namespace norva {
namespace {

using State = EventDetailController::State;

using testing::launchId;
using testing::partyId;
using testing::workId;

// The detail's controller on the real services of the app, as of a fixed
// day unless a test moves it.
class EventDetailControllerTest : public ::testing::Test {
protected:
    AppServices& app() { return window.services(); }

    // Writes to the store only. A list that a provider has already read has to be invalidated
    // before a controller sees the new day, as the loop over the cases does.
    void store(EventFields fields) { app().events().upsert(Event(std::move(fields)), false); }

    void storeCategory(const std::string& clientId, const std::string& name) {
        app().categories().upsert(Category(CategoryFields{.clientId = clientId, .name = name}),
                                  false);
    }

    // The test owns the controller, and as a local it is destroyed before the fixture's screens
    // and window that it works on.
    std::unique_ptr<EventDetailController> open(const std::string& clientId) {
        auto detail = std::make_unique<EventDetailController>(screens.get());
        detail->setClientId(QString::fromStdString(clientId));
        settle(*detail);
        return detail;
    }

    // The lists are read on the loop.
    static void settle(const EventDetailController& detail) {
        // ASSERT needs a function that returns void, which open is not, so the wait stands on its
        // own. It leaves only this function: after a time-out the test counts as failed, but open
        // still returns the controller.
        ASSERT_TRUE(testing::waitUntil([&] { return detail.state() != State::Loading; }));
    }

    // Reads the file anew on each call, so it can be polled. The snapshot lies in the "Norva"
    // folder beside the database. Parsing throws on text that is not JSON, so a snapshot must have
    // been written before the call.
    nlohmann::json widgetSnapshot() {
        return nlohmann::json::parse(testing::contentOf(app().database().file().parent_path() /
                                                        "Norva" / widgetSnapshotFileName));
    }

    testing::AppQmlWindow window{false, Brightness::light};
    // Declared after the window because it takes the container from it: members are built in this
    // order and destroyed in reverse. Today is 2024-03-01 until a test calls moveTo.
    testing::FixedScreenContext screens{app().container(), CivilDate(2024, 3, 1)};
};

// From 1 to 20 March is 19 days. The theme comes back as JSON text, so it is parsed and only its
// cover is compared, whatever the layout of the text.
TEST_F(EventDetailControllerTest, ShowsTheDayCountedAsOfToday) {
    EventFields fields = testing::dayFields(EventType::countdown, "2024-03-20", "Launch", launchId);
    fields.theme = Json{{"cover", "ocean"}};
    store(fields);

    const auto detail = open(launchId);

    EXPECT_EQ(detail->state(), State::Found);
    EXPECT_EQ(detail->title(), "Launch");
    EXPECT_EQ(detail->totalDays(), 19);
    EXPECT_EQ(detail->countLabel(), "19 days left");
    EXPECT_EQ(detail->kindText(), "Countdown");
    EXPECT_EQ(detail->dateText(), "2024-03-20");
    EXPECT_EQ(nlohmann::json::parse(detail->themeJson().toStdString()).at("cover"), "ocean");
}

TEST_F(EventDetailControllerTest, SplitsACountUpIntoYearsMonthsAndDays) {
    store(testing::dayFields(EventType::countUp, "2020-01-15", "Together", launchId));
    // Moved before the controller opens, so the first count already uses this day. Four years lead
    // to 2024-01-15, two months to 15 March and 5 days to the 20th; in days that is 1461 + 65 =
    // 1526.
    screens.moveTo(CivilDate(2024, 3, 20));

    const auto detail = open(launchId);

    EXPECT_EQ(detail->totalDays(), 1526);
    EXPECT_EQ(detail->years(), 4);
    EXPECT_EQ(detail->months(), 2);
    EXPECT_EQ(detail->days(), 5);
    EXPECT_EQ(detail->countLabel(), "1526 days so far");
    EXPECT_EQ(detail->kindText(), "Count-up");
}

TEST_F(EventDetailControllerTest, CountsALunarDayToItsLunarOccurrenceWithBothDatesShown) {
    EventFields fields = testing::dayFields(EventType::anniversary, "2020-05-23", "Mum", launchId);
    // The day is the first of the leap fourth month of lunar 2020, which is 2020-05-23. The repeat
    // follows the lunar date, so the next one is not 23 May 2024 but 8 May: 31 + 30 + 7 = 68 days
    // from 1 March.
    fields.lunarDate = LunarDate{2020, 4, true, 1};
    fields.anniversaryFreq = AnniversaryFreq::year;
    store(fields);

    const auto detail = open(launchId);

    // 2024 has no leap fourth month: the ordinary one's first day.
    EXPECT_EQ(detail->totalDays(), 68);
    EXPECT_EQ(detail->dateText(), "2020-05-23\u00A0\u00B7 Lunar leap 4/1");
    EXPECT_TRUE(detail->scheduleLabel().contains("Next\u00A02024-05-08"))
        << detail->scheduleLabel().toStdString();
}

// The total keeps its sign, while the shown count drops it. From 2023-01-31 one year leads to
// 2024-01-31, one month to 29 February as the last day of that month, and one day to 1 March. In
// the parts "ago" stands only with the last unit, so it is said once.
TEST_F(EventDetailControllerTest, ShowsAPassedDayWithoutASignAndSaysAgoOnce) {
    store(testing::dayFields(EventType::countdown, "2023-01-31", "Deadline", launchId));

    const auto detail = open(launchId);

    EXPECT_EQ(detail->totalDays(), -395);
    EXPECT_EQ(detail->shownCount(), "395");
    EXPECT_EQ(detail->countLabel(), "395 days ago");
    const QVariantList parts = detail->spanParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].toMap()["number"], "1");
    EXPECT_EQ(parts[0].toMap()["unit"], "y");
    EXPECT_EQ(parts[1].toMap()["number"], "1");
    EXPECT_EQ(parts[2].toMap()["unit"], "d ago");
    EXPECT_EQ(detail->spanSpoken(), "1 year 1 month 1 day ago");
}

TEST_F(EventDetailControllerTest, SpeaksChineseWhenTheScreenDoes) {
    store(testing::repeating(AnniversaryFreq::month, 3, "2024-01-10").fields());
    // The texts are set before the controller opens, so it reads its very first labels from them.
    screens.showTexts(std::make_unique<AppLocalizationsZhCn>());

    // These fields are built only for their client id: the test relies on both builders giving the
    // same one by default. Every third month after 10 January is 10 April, 31 + 9 = 40 days away.
    const auto detail = open(testing::dayFields(EventType::anniversary, "2024-01-10").clientId);

    EXPECT_EQ(detail->kindText(), "纪念日");
    EXPECT_EQ(detail->countLabel(), "还有 40 天");
    EXPECT_EQ(detail->scheduleLabel(), "每 3 个月\u00A0· 下一次 2024-04-10");
}

// A line that the day lacks gives an empty text. A category id that is not in the list counts as
// no category, for the name and for the id, and a note of blanks counts as no note. No case has a
// repeat, so the schedule stays empty even for the anniversary.
TEST_F(EventDetailControllerTest, LeavesOutTheLinesADayDoesNotHave) {
    struct Case {
        const char* what;
        std::optional<std::string> categoryClientId;
        std::optional<std::string> note;
        EventType type;
        const char* expectedCategory;
        const char* expectedNote;
    };
    storeCategory(workId, "Work");
    const Case cases[] = {
        {"nothing at all", std::nullopt, std::nullopt, EventType::countdown, "", ""},
        {"a note of blanks", std::nullopt, " \n\t ", EventType::countdown, "", ""},
        {"a category not in the list", "00000000-0000-4000-8000-0000000000ff", std::nullopt,
         EventType::countdown, "", ""},
        {"a one-time anniversary", std::nullopt, std::nullopt, EventType::anniversary, "", ""},
        {"all of them", workId, "  Bring cake \n", EventType::countdown, "Work", "Bring cake"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        EventFields fields = testing::dayFields(item.type, "2024-05-01", "Day", launchId);
        fields.categoryClientId = item.categoryClientId;
        fields.note = item.note;
        store(fields);
        // Each case stores its day under the same id, so both lists must be dropped. Otherwise the
        // next controller could still show the day of the case before.
        app().container().invalidate(eventsProvider);
        app().container().invalidate(categoriesProvider);

        const auto detail = open(launchId);
        // The wait in open looks only at the day's state. The categories are a list of their own
        // and may come later, so both are awaited before the name is read.
        ASSERT_TRUE(testing::waitUntil([&] {
            return !app().container().read(categoriesProvider).isLoading() &&
                   !app().container().read(eventsProvider).isLoading();
        }));

        EXPECT_EQ(detail->categoryName(), item.expectedCategory);
        // The star reads the first character of the expected name, so this asks whether it is
        // non-empty. Only the case with "Work" expects an id; the unknown category expects an
        // empty one.
        EXPECT_EQ(detail->categoryId(), item.categoryClientId && *item.expectedCategory
                                            ? QString::fromStdString(*item.categoryClientId)
                                            : QString());
        EXPECT_EQ(detail->note(), item.expectedNote);
        EXPECT_EQ(detail->scheduleLabel(), "");
    }
}

// Another day is stored, so the list is not empty and only the id decides.
TEST_F(EventDetailControllerTest, AnUnknownIdIsMissing) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));

    const auto detail = open(partyId);

    EXPECT_EQ(detail->state(), State::Missing);
    EXPECT_EQ(detail->title(), "");
}

// The test never calls reload on the controller: the deletion itself must make it read the list
// again.
TEST_F(EventDetailControllerTest, ADayDeletedElsewhereTurnsMissingAtTheNextReload) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    const auto detail = open(launchId);
    ASSERT_EQ(detail->state(), State::Found);

    testing::runTask(deleteDayNow(app().container(), launchId));

    EXPECT_TRUE(testing::waitUntil([&] { return detail->state() == State::Missing; }));
}

// The day was never stored, so the detail starts as Missing. Failed can therefore only come from
// the broken read, which must not pass for a missing day.
TEST_F(EventDetailControllerTest, AListThatCannotBeReadFailsAndTheWidgetSaysSo) {
    const auto detail = open(launchId);
    // The launch's publication comes on the loop, before the list breaks.
    ASSERT_TRUE(testing::waitUntil([&] { return app().publisher().idle(); }));
    {
        // A second connection to the same file, closed at the end of the block before the
        // controller reads again. With the table gone, the next read of the events fails.
        SQLite::Database database(app().database().file().string(), SQLite::OPEN_READWRITE);
        database.exec("DROP TABLE events");
    }

    detail->reload();

    EXPECT_TRUE(testing::waitUntil([&] { return detail->state() == State::Failed; }));
    // The default stands in for a snapshot without a state, so polling goes on until the error has
    // been written.
    EXPECT_TRUE(testing::waitUntil([&] { return widgetSnapshot().value("state", "") == "error"; }));
}

TEST_F(EventDetailControllerTest, OpeningTheDetailOfAGoneDayClearsTheWidget) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    app().pins().selectEvent(launchId);
    // Waits until the snapshot is written, so the check below proves that the widget showed this
    // day before it went.
    testing::runTask(app().publisher().published(WidgetPublisher::Reason::dayChosen));
    ASSERT_EQ(widgetSnapshot().at("client_id"), launchId);
    // Gone without the widget hearing of it, as after a sync.
    app().events().softDelete(launchId, CivilDate(2024, 2, 1).toUtc());
    // Only the list is refreshed here and the publisher is not told, so the clearing below must
    // come from opening the detail.
    app().container().invalidate(eventsProvider);

    const auto detail = open(launchId);

    EXPECT_TRUE(testing::waitUntil([&] { return widgetSnapshot().at("empty") == true; }));
}

TEST_F(EventDetailControllerTest, PinningUpdatesThePinAndMarksTheDayForSync) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    const auto detail = open(launchId);
    ASSERT_FALSE(detail->pinned());

    detail->togglePin();

    EXPECT_TRUE(testing::waitUntil([&] { return detail->pinned(); }));
    EXPECT_TRUE(app().events().findByClientId(launchId)->dirty());
    // One change waits for sync after the first toggle. The day is marked dirty as well, which the
    // plain store call at the top is not meant to do.
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);

    detail->togglePin();
    EXPECT_TRUE(testing::waitUntil([&] { return !detail->pinned(); }));
}

TEST_F(EventDetailControllerTest, ShowOnWidgetMarksTheDayAndTellsTheUser) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    const auto detail = open(launchId);
    ASSERT_FALSE(detail->onWidget());
    // Connected before the call, so a message sent at once is not missed.
    QSignalSpy messages(detail.get(), &EventDetailController::widgetMessage);

    detail->showOnWidget();

    // Guards the reading of the first message below, which needs a non-empty list. The mark on the
    // detail is polled on its own, as it need not change together with the message.
    ASSERT_TRUE(testing::waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages.front().front().toString(), "Showing on widget");
    EXPECT_TRUE(testing::waitUntil([&] { return detail->onWidget(); }));
    EXPECT_EQ(widgetSnapshot().at("client_id"), launchId);
}

TEST_F(EventDetailControllerTest, TheCategoryOpensTheHomeScreenFilteredToIt) {
    storeCategory(workId, "Work");
    EventFields fields = testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId);
    fields.categoryClientId = workId;
    store(fields);
    window.router().go("/events/" + launchId);
    const auto detail = open(launchId);
    // Awaited because the categories may arrive after the day, and openCategory needs the category
    // to be known.
    ASSERT_TRUE(testing::waitUntil([&] { return detail->categoryName() == "Work"; }));

    detail->openCategory();

    EXPECT_EQ(app().container().read(homeCategoryFilterProvider), workId);
    EXPECT_EQ(window.router().current().location, "/");
    // Nothing to go back to: home takes the place of the detail and is not put on top of it.
    EXPECT_FALSE(window.router().canPop());
}

// No page exists here, so whether the detail counts as shown depends on the router's location,
// which is set to this day before the deletion.
TEST_F(EventDetailControllerTest, DeletingGoesHomeWhileTheDetailIsShown) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    window.router().go("/events/" + launchId);
    const auto detail = open(launchId);

    detail->deleteConfirmed();

    EXPECT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
    // A deleted day is kept in the store and only stops being live, so it can still be looked up.
    EXPECT_FALSE(app().events().findByClientId(launchId)->isLive());
}

TEST_F(EventDetailControllerTest, DeletingFromADetailNoLongerShownStaysWhereTheUserWent) {
    store(testing::dayFields(EventType::countdown, "2024-05-01", "Launch", launchId));
    window.router().go("/search");
    const auto detail = open(launchId);

    detail->deleteConfirmed();

    // Waits for the deletion to come through first. A location read any sooner would prove
    // nothing, as a late jump home could still follow.
    EXPECT_TRUE(testing::waitUntil([&] { return detail->state() == State::Missing; }));
    EXPECT_EQ(window.router().current().location, "/search");
}

// From 2 to 20 March is 18 days. Neither a reload nor a new controller is asked for, so an open
// detail must follow the date by itself.
TEST_F(EventDetailControllerTest, CountsAgainWhenTheCalendarTurnsToANewDay) {
    store(testing::dayFields(EventType::countdown, "2024-03-20", "Launch", launchId));
    const auto detail = open(launchId);
    ASSERT_EQ(detail->totalDays(), 19);

    screens.moveTo(CivilDate(2024, 3, 2));

    EXPECT_TRUE(testing::waitUntil([&] { return detail->totalDays() == 18; }));
}

} // namespace
} // namespace norva
