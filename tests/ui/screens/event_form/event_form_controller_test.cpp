/*
 * Drives the event form's controller as the form's fields would: a test opens a form on a new or
 * stored day, calls setters with typed text, runs the save, and then checks the stored days, the
 * queue of pending mutations, the error and focus, and the router's location. The form, the
 * repositories and the test share one set of app services, so a day stored before opening is what
 * the form loads. Stored data and the home filter therefore come first, then the form, then the
 * edits. Tables of cases cover the save checks, repeats from month ends and the reminder map.
 */
#include "days/category.h"
#include "event_form_day_ids.h"
#include "l10n/app_localizations.h"
#include "navigation/router.h"
#include "screens/event_form/event_form_screen.h"
#include "screens/event_form/repeat_interval_rules.h"
#include "services/providers.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/fixed_screen_context.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <memory>

namespace norva {
namespace {

using Outcome = EventFormController::SaveOutcome;
using State = EventFormController::State;

using testing::dayId;
using testing::workId;
// A second category id beside workId, for the test that needs two categories in the list.
const std::string homeId = "00000000-0000-4000-8000-0000000000c2";

// The form's controller on the real services of the app, on a fixed today,
// with the router on the form's own location as the user reaches it.
class EventFormControllerTest : public ::testing::Test {
protected:
    // The same services the router and the form's screen context use, so what a test writes here
    // is what the form reads.
    AppServices& app() { return window.services(); }

    // Writes the day past the form. It does not invalidate eventsProvider, so a test whose form is
    // already open has to do that itself.
    void store(EventFields fields) { app().events().upsert(Event(std::move(fields)), false); }

    // Without a serverId the category is stored as one that has no server id yet. Nothing is
    // queued for sync by this, which the tests that count pending mutations rely on.
    void storeCategory(const std::string& clientId, const std::string& name,
                       std::optional<std::string> serverId = std::nullopt) {
        app().categories().upsert(Category(CategoryFields{.serverId = std::move(serverId),
                                                          .clientId = clientId,
                                                          .name = name}),
                                  false);
        // The list may have been read before, so it is dropped here and the next read includes the
        // new category.
        app().container().invalidate(categoriesProvider);
    }

    // Goes home first and pushes the form on top, so the location is "/events/new" when the
    // controller is made and home lies beneath it.
    std::unique_ptr<EventFormController> openNew() {
        window.router().go("/");
        window.router().push("/events/new");
        return make();
    }

    // The id is handed over after make() has waited for the categories. When this returns, the
    // state already tells whether the day was found: Ready or Missing.
    std::unique_ptr<EventFormController> openEdit(const std::string& clientId) {
        window.router().go("/events/" + clientId + "/edit");
        auto form = make();
        form->setClientId(QString::fromStdString(clientId));
        return form;
    }

    // Makes the controller for both openers. The router has to be on the form's location before
    // this is called.
    std::unique_ptr<EventFormController> make() {
        auto form = std::make_unique<EventFormController>(screens.get());
        // The category list is read on the loop.
        testing::waitUntil([&] { return app().container().read(categoriesProvider).hasData(); });
        return form;
    }

    // Runs the save task to its end and returns its outcome, unlike form.save(), which only starts
    // a save and needs a wait after it.
    Outcome save(EventFormController& form) { return testing::runTask(form.saveDay()); }

    // The one day stored, after a save of a new one.
    Event onlyDay() {
        // The day is returned as a copy, so a test can go on comparing it after another save has
        // changed the stored one.
        const std::vector<Event> days = app().events().list();
        EXPECT_EQ(days.size(), 1u);
        return days.front();
    }

    // Declared before screens, because members are built in this order and screens takes its
    // container from the window.
    testing::AppQmlWindow window{false, Brightness::light};
    // Today is 2024-03-01 for each form made here. The default date of a new day and the lunar
    // 1/21 expected for it both follow from this date.
    testing::FixedScreenContext screens{app().container(), CivilDate(2024, 3, 1)};
};

// One save that must be refused: the field values to set, the outcome, the message in both
// languages and the field that gets the focus.
struct SaveCheckCase {
    // Becomes the end of the test's name, so it has to be unique in the table and made of letters
    // and digits.
    const char* name;
    const char* kind;
    // The interval counts only with this on and the kind "anniversary". The last two rows each
    // break one of these conditions and so reach the title check despite a bad interval.
    bool repeatOn;
    const char* unit;
    // The text as typed. The upper limit depends on the unit: 100 for years, 120 for months and
    // 9999 for days, so "121" is the first number refused for months.
    const char* interval;
    // Spaces, tabs and line breaks alone count as no title. The first row has a blank title and a
    // zero interval, and the interval is what gets reported.
    const char* title;
    Outcome outcome;
    const char* english;
    const char* chinese;
    // Expected both as errorField() and as the argument of the focusRequested signal.
    const char* focus;
};

// The interval is checked before the title, and each check stops the save.
const SaveCheckCase saveChecks[] = {
    {"IntervalZeroBeforeBlankTitle", "anniversary", true, "year", "0", "  ",
     Outcome::invalidInterval, "Enter a whole number from 1 to 100", "请输入 1 到 100 的整数",
     "interval"},
    {"EmptyIntervalInDays", "anniversary", true, "day", "", "Walk", Outcome::invalidInterval,
     "Enter a whole number from 1 to 9999", "请输入 1 到 9999 的整数", "interval"},
    {"FiveNinesInDays", "anniversary", true, "day", "99999", "Walk", Outcome::invalidInterval,
     "Enter a whole number from 1 to 9999", "请输入 1 到 9999 的整数", "interval"},
    {"AboveTheMonthCap", "anniversary", true, "month", "121", "Rent", Outcome::invalidInterval,
     "Enter a whole number from 1 to 120", "请输入 1 到 120 的整数", "interval"},
    {"RepeatOffIgnoresTheInterval", "anniversary", false, "year", "0", " ", Outcome::missingTitle,
     "Enter a title", "请填写标题", "title"},
    {"CountdownIgnoresTheInterval", "countdown", true, "year", "abc", "\t \n",
     Outcome::missingTitle, "Enter a title", "请填写标题", "title"},
};

// Adds the table's row to the common fixture, so these tests have the same openers and services as
// the plain ones.
class EventFormSaveChecks : public EventFormControllerTest,
                            public ::testing::WithParamInterface<SaveCheckCase> {};

TEST_P(EventFormSaveChecks, StopTheSaveWithTheirMessageAndFocus) {
    const SaveCheckCase& check = GetParam();
    // Both languages run in one test. A refused save stores nothing, so the second round starts
    // with the same empty repositories as the first.
    for (const bool chinese : {false, true}) {
        // The first branch names the base type because pointers to the two language classes have
        // no common type of their own. With one side already the base, the other converts to it.
        screens.showTexts(
            chinese ? std::unique_ptr<AppLocalizations>(std::make_unique<AppLocalizationsZhCn>())
                    : std::make_unique<AppLocalizationsEn>());
        // The form is made after the texts are switched, and a new one is used for each language
        // so that no error carries over.
        const auto form = openNew();
        form->setKind(QString::fromLatin1(check.kind));
        form->setRepeatOn(check.repeatOn);
        form->setRepeatUnit(QString::fromLatin1(check.unit));
        form->setIntervalText(QString::fromLatin1(check.interval));
        form->setTitle(QString::fromUtf8(check.title));
        // Attached after the setters and before the save, so the one signal counted below comes
        // from the save.
        QSignalSpy focus(form.get(), &EventFormController::focusRequested);

        EXPECT_EQ(save(*form), check.outcome);

        EXPECT_EQ(form->errorMessage().toStdString(), chinese ? check.chinese : check.english);
        EXPECT_EQ(form->errorField(), QString::fromLatin1(check.focus));
        // An ASSERT, since the next line reads the first signal. There the outer front() is that
        // signal's argument list and the inner one its first argument.
        ASSERT_EQ(focus.size(), 1);
        EXPECT_EQ(focus.front().front().toString(), QString::fromLatin1(check.focus));
        // A refused save leaves no trace: no stored day, nothing queued for sync, and the user
        // still on the form.
        EXPECT_TRUE(app().events().list().empty());
        EXPECT_TRUE(app().syncStore().pendingMutations().empty());
        EXPECT_EQ(window.router().current().location, "/events/new");
    }
}

// Names each case after its row, so a failure shows which check went wrong instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(EventForm, EventFormSaveChecks, ::testing::ValuesIn(saveChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// The bad interval "0" stays in the field throughout. It disables the save only in the step where
// the kind is "anniversary" and the repeat is on, and turning the repeat off enables it again.
TEST_F(EventFormControllerTest, SaveIsShownDisabledOnlyWhileTheRepeatIntervalIsInvalid) {
    const auto form = openNew();
    EXPECT_TRUE(form->saveEnabled());
    form->setIntervalText("0");
    EXPECT_TRUE(form->saveEnabled()) << "a countdown has no repeat";
    form->setKind("anniversary");
    EXPECT_FALSE(form->saveEnabled());
    form->setRepeatOn(false);
    EXPECT_TRUE(form->saveEnabled());
}

TEST_F(EventFormControllerTest, EveryEditOfTheCheckedFieldsClearsTheError) {
    const auto form = openNew();
    // Each edit sets the value a new form already has, such as "countdown" or "1". The error must
    // go even when the value itself does not change.
    const std::vector<std::function<void()>> edits = {
        [&] { form->setTitle(""); },         [&] { form->setKind("countdown"); },
        [&] { form->setRepeatOn(true); },    [&] { form->setRepeatUnit("year"); },
        [&] { form->setIntervalText("1"); },
    };
    for (const auto& edit : edits) {
        // The title is still blank after each edit, so every round fails in the same way and
        // brings the error back for the next edit to clear.
        ASSERT_EQ(save(*form), Outcome::missingTitle);
        ASSERT_FALSE(form->errorMessage().isEmpty());
        edit();
        EXPECT_TRUE(form->errorMessage().isEmpty());
    }
}

TEST_F(EventFormControllerTest, ATypedDateBecomesTheDateAndAnythingElseKeepsIt) {
    const auto form = openNew();
    form->setDateText("3/14/1990");
    EXPECT_TRUE(form->hasUnsavedChanges()) << "typed, not yet entered";
    // Typing changes the text alone. Entering it parses the text, sets the date and rewrites the
    // field in the YYYY-MM-DD form.
    ASSERT_TRUE(form->enterDate());
    EXPECT_EQ(form->date(), "1990-03-14");
    EXPECT_EQ(form->dateText(), "1990-03-14");

    // With slashes the month comes first, so 14 would be the month here and the text is refused.
    // The date entered before stays as it was.
    form->setDateText("14/3/1990");
    EXPECT_FALSE(form->enterDate());
    EXPECT_EQ(form->date(), "1990-03-14");
    EXPECT_EQ(form->dateText(), "14/3/1990") << "the field keeps what was typed";
    EXPECT_EQ(form->errorField(), "date");
    EXPECT_EQ(form->errorMessage(), "Enter a date as YYYY-MM-DD or M/D/YYYY");
    form->setTitle("Birthday");
    EXPECT_EQ(form->errorField(), "date") << "another field's edit leaves the date wrong";

    // One day past the last date allowed. The text is well formed, so entering it gives the range
    // message and not the one about the format.
    form->setDateText("2100-01-02");
    EXPECT_TRUE(form->errorField().isEmpty()) << "typing again clears it";
    EXPECT_FALSE(form->enterDate());
    EXPECT_EQ(form->errorMessage(), "Enter a date from 1900-01-01 to 2100-01-01");

    // A date from the picker replaces the typed text and its error.
    form->setDate("1990-03-15");
    EXPECT_TRUE(form->errorField().isEmpty());
    EXPECT_EQ(form->dateText(), "1990-03-15");
}

// The save enters the typed text by itself, so the test never calls enterDate().
TEST_F(EventFormControllerTest, SaveEntersTheTypedDateOrStopsAtIt) {
    const auto form = openNew();
    form->setTitle("Birthday");
    form->setDateText("1990年3月14日");
    QSignalSpy focus(form.get(), &EventFormController::focusRequested);
    // Replaces a readable date before it was entered. The last text is the one that counts, so the
    // save must stop.
    form->setDateText("March");
    EXPECT_EQ(save(*form), Outcome::invalidDate);
    EXPECT_EQ(form->errorField(), "date");
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus.front().front().toString(), "date");
    EXPECT_TRUE(app().events().list().empty());

    // The same form can be saved once the text is corrected. The Chinese way of writing a date is
    // read although the messages are in English.
    form->setDateText("1990年3月14日");
    EXPECT_EQ(save(*form), Outcome::saved);
    EXPECT_EQ(onlyDay().targetDate(), CivilDate(1990, 3, 14));
}

TEST_F(EventFormControllerTest, ANewDayIsSavedTrimmedQueuedForSyncAndItsDetailShown) {
    // The fields not set here keep the defaults of a new form: the kind is countdown and no
    // category is chosen.
    const auto form = openNew();
    form->setTitle("  Launch  ");
    form->setNote("\n Pack the night before.  ");
    form->setDate("2031-07-14");
    form->setIncludeEndDate(false);
    form->setPinned(true);
    form->chooseCover("ocean");

    EXPECT_EQ(save(*form), Outcome::saved);

    const Event day = onlyDay();
    EXPECT_EQ(day.title(), "Launch");
    EXPECT_EQ(day.note(), "Pack the night before.");
    EXPECT_EQ(day.type(), EventType::countdown);
    EXPECT_EQ(day.targetDate(), CivilDate(2031, 7, 14));
    EXPECT_FALSE(day.includeEndDate());
    EXPECT_TRUE(day.pinned());
    EXPECT_EQ(day.theme(), (Json{{"cover", "ocean"}}));
    // The form's repeat switch is on by default, but a countdown is saved without a repeat.
    EXPECT_FALSE(day.anniversaryFreq());
    EXPECT_FALSE(day.categoryClientId());
    EXPECT_TRUE(day.dirty());
    // 32 hex digits and 4 hyphens make 36 characters. Index 14 follows 8 digits, a hyphen, 4
    // digits and a hyphen, which is where a UUID keeps its version.
    EXPECT_EQ(day.clientId().size(), 36u);
    EXPECT_EQ(day.clientId()[14], '4') << "a version-4 UUID";
    // One save queues one mutation, and it carries the id of the day just stored.
    const auto outbox = app().syncStore().pendingMutations();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox.front().clientId, day.clientId());
    EXPECT_EQ(window.router().current().location, "/events/" + day.clientId());
}

TEST_F(EventFormControllerTest, ANewDayStartsWithTodayTheDefaultsAndTheHomeFilter) {
    storeCategory(workId, "Work");
    // Set before the form is opened, since a new form takes its first category from the home
    // filter.
    app().container().set(homeCategoryFilterProvider, workId);

    const auto form = openNew();

    EXPECT_FALSE(form->editing());
    EXPECT_EQ(form->state(), State::Ready);
    EXPECT_EQ(form->date(), "2024-03-01");
    EXPECT_EQ(form->kind(), "countdown");
    EXPECT_TRUE(form->repeatOn());
    EXPECT_EQ(form->repeatUnit(), "year");
    EXPECT_EQ(form->intervalText(), "1");
    EXPECT_TRUE(form->includeEndDate());
    EXPECT_FALSE(form->pinned());
    EXPECT_EQ(form->coverId(), "dawn");
    EXPECT_EQ(form->shownCategoryId().toStdString(), workId);
    // The defaults and the category taken from the filter are the starting point, so leaving an
    // untouched form needs no warning about lost edits.
    EXPECT_FALSE(form->hasUnsavedChanges());
}

// Each row removes the repeat by another way: the first switches it off on an anniversary, the
// second leaves it on at 3 months and changes the kind.
TEST_F(EventFormControllerTest, RepeatOffOrAnotherKindSavesNoRepeat) {
    const std::vector<std::pair<const char*, bool>> cases = {{"anniversary", false},
                                                             {"countdown", true}};
    for (const auto& [kind, repeatOn] : cases) {
        const auto form = openNew();
        form->setTitle(kind);
        // The repeat is set up while the kind is an anniversary and the row's kind comes last, so
        // the countdown row has a valid repeat that the save must drop.
        form->setKind("anniversary");
        form->setRepeatUnit("month");
        form->setIntervalText("3");
        form->setRepeatOn(repeatOn);
        form->setKind(kind);
        ASSERT_EQ(save(*form), Outcome::saved) << kind;
    }
    // Both rounds stored a day in the same repository, so the list is walked instead of using
    // onlyDay(). The title holds the kind and names the failing row.
    for (const Event& day : app().events().list()) {
        EXPECT_FALSE(day.anniversaryFreq()) << day.title();
        EXPECT_FALSE(day.anniversaryInterval()) << day.title();
    }
}

TEST_F(EventFormControllerTest, ALunarDateIsPickedBesideItsGregorianDateAndSaved) {
    const auto form = openNew();
    form->setTitle("Grandma");
    form->setKind("anniversary");
    EXPECT_EQ(form->calendar(), "gregorian");
    // The lunar year 2024 began on February 10, so March 1, twenty days later, is day 21 of the
    // first month.
    EXPECT_EQ(form->otherCalendarDate(), "Lunar 1/21");

    form->setCalendar("lunar");
    EXPECT_EQ(form->calendar(), "lunar");
    EXPECT_EQ(form->lunarYear(), 2024);
    // Months are given by their place in the year's list, counted from 0, and not by their number.
    // Days are counted from 1.
    EXPECT_EQ(form->lunarMonthIndex(), 0);
    EXPECT_EQ(form->lunarDay(), 21);
    EXPECT_EQ(form->otherCalendarDate(), "Gregorian 2024-03-01");
    EXPECT_TRUE(form->hasUnsavedChanges());

    // 2020 has a leap fourth month, right after the fourth.
    form->setLunarYear(2020);
    EXPECT_EQ(form->lunarMonthNames().size(), 13);
    // Places 0 to 3 hold months 1 to 4, so the leap fourth month is at place 4 and each later
    // month moves up by one.
    EXPECT_EQ(form->lunarMonthNames().at(4), "Leap 4");
    // The year has to be set first, because place 4 is the leap month in 2020 but the fifth month
    // in 2021.
    form->setLunarMonth(4);
    form->setLunarDay(1);
    EXPECT_EQ(form->date(), "2020-05-23");
    EXPECT_EQ(form->lunarLeapMonth(), true);
    // The anchor is the lunar year, month and day written like a date. It reads the same for the
    // ordinary and the leap fourth month, so lunarLeapMonth() is needed to tell them apart.
    EXPECT_EQ(form->lunarAnchor(), "2020-04-01");
    EXPECT_EQ(form->lunarDayNames().size(), 29);
    // A year without that leap month takes the ordinary fourth month.
    form->setLunarYear(2021);
    EXPECT_EQ(form->lunarMonthNames().size(), 12);
    EXPECT_EQ(form->lunarMonthIndex(), 3);
    EXPECT_FALSE(form->lunarLeapMonth());
    // Passing through 2021 gave up the leap month, so it is picked again before the save.
    form->setLunarYear(2020);
    form->setLunarMonth(4);
    // 2024 has no leap fourth month, so the yearly repeat falls on the first day of the ordinary
    // one, which is May 8.
    EXPECT_EQ(repeatPreviewDate(true, AnniversaryFreq::year, "1", CivilDate(2020, 5, 23),
                                CivilDate(2024, 3, 1), LunarDate{2020, 4, true, 1}),
              CivilDate(2024, 5, 8));

    ASSERT_EQ(save(*form), Outcome::saved);
    const Event saved = onlyDay();
    // The lunar date is stored with its leap mark, next to the Gregorian date of the same day.
    EXPECT_EQ(saved.lunarDate(), (LunarDate{2020, 4, true, 1}));
    EXPECT_EQ(saved.targetDate(), CivilDate(2020, 5, 23));

    // Opened again it is lunar; back to Gregorian it keeps the date alone.
    const auto edit = openEdit(saved.clientId());
    EXPECT_EQ(edit->calendar(), "lunar");
    EXPECT_EQ(edit->lunarMonthIndex(), 4);
    // Loading a lunar day must not count as an edit, although the form starts from a Gregorian
    // calendar for a new one.
    EXPECT_FALSE(edit->hasUnsavedChanges());
    edit->setCalendar("gregorian");
    ASSERT_EQ(save(*edit), Outcome::saved);
    EXPECT_EQ(onlyDay().lunarDate(), std::nullopt);
    EXPECT_EQ(onlyDay().targetDate(), CivilDate(2020, 5, 23));
}

TEST_F(EventFormControllerTest, ADateOutsideTheLunarYearsStaysGregorianAndSaysWhy) {
    const auto form = openNew();
    // Allowed by the form, whose dates start at 1900-01-01, but before the lunar years, which
    // start at 1901.
    form->setDate("1900-06-01");
    EXPECT_EQ(form->otherCalendarDate(), "");
    form->setCalendar("lunar");
    EXPECT_EQ(form->calendar(), "gregorian");
    EXPECT_EQ(form->errorField(), "date");
    EXPECT_EQ(form->errorMessage(), "Lunar dates are supported from 1901 to 2099");
    // The fifteenth day of the eighth lunar month of 1990, which is the anchor expected at the
    // end.
    form->setDate("1990-10-03");
    form->setCalendar("lunar");
    EXPECT_EQ(form->calendar(), "lunar");
    EXPECT_EQ(form->errorMessage(), "");
    // Steps past the ends of the range or of the month change nothing.
    for (const int year : {1900, 2100}) {
        form->setLunarYear(year);
    }
    // The eighth month of 1990 has 29 days, so 30 is the first day past its end. That year has a
    // leap month, which makes 13 places counted from 0, so place 13 is the first past the last.
    form->setLunarDay(30);
    form->setLunarMonth(13);
    EXPECT_EQ(form->lunarAnchor(), "1990-08-15");
}

// The form is open and edited when its day goes away. Saving must not write the day back, since
// that would undo the deletion made elsewhere.
TEST_F(EventFormControllerTest, EditingADayThatSyncDeletesShowsItMissingAndDoesNotMakeItAgain) {
    store(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId));
    const auto form = openEdit(dayId);
    ASSERT_EQ(form->state(), State::Ready);
    form->setTitle("Launch, moved");
    // As a sync applies a deletion from another device.
    app().events().softDelete(dayId, CivilDate(2024, 2, 1).toUtc());
    // Counted after the deletion, so whatever that queued is in the number and any difference
    // comes from the save.
    const auto outboxBefore = app().syncStore().pendingMutations().size();

    EXPECT_EQ(save(*form), Outcome::missingDay);

    EXPECT_EQ(form->state(), State::Missing);
    // A missing day is told by the state, not by an error at a field.
    EXPECT_TRUE(form->errorMessage().isEmpty());
    EXPECT_FALSE(app().events().findByClientId(dayId)->isLive());
    EXPECT_EQ(app().syncStore().pendingMutations().size(), outboxBefore);
    EXPECT_EQ(window.router().current().location, "/events/" + dayId + "/edit");
}

// The form is opened on an id that is not stored yet and has to pick the day up without being
// opened again.
TEST_F(EventFormControllerTest, ADayThatArrivesBySyncWhileMissingFillsTheForm) {
    const auto form = openEdit(dayId);
    ASSERT_EQ(form->state(), State::Missing);

    store(testing::dayFields(EventType::countUp, "2020-05-01", "Together", dayId));
    app().container().invalidate(eventsProvider);

    // The days are read again on the loop, so the form changes some time after the invalidation
    // and not within it.
    ASSERT_TRUE(testing::waitUntil([&] { return form->state() == State::Ready; }));
    EXPECT_EQ(form->title(), "Together");
    EXPECT_EQ(form->kind(), "countup");
    EXPECT_EQ(form->date(), "2020-05-01");
    EXPECT_FALSE(form->hasUnsavedChanges());
}

TEST_F(EventFormControllerTest, EditingKeepsThemeKeysOtherThanTheCoverAndTheReminders) {
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId);
    // The form edits the cover alone. The other two keys stand for what it does not know and has
    // to hand back untouched.
    fields.theme = Json{{"accent", "#FF112233"}, {"cover", "ocean"}, {"coverImagePath", "/a.png"}};
    fields.reminder = Json{{"daysBefore", 3}};
    fields.serverId = "server-day-1";
    store(fields);
    const auto form = openEdit(dayId);
    EXPECT_EQ(form->coverId(), "ocean");

    form->chooseCover("forest");
    ASSERT_EQ(save(*form), Outcome::saved);

    const Event day = *app().events().findByClientId(dayId);
    // Compared as text, so the order of the keys counts as well: the new cover takes the place of
    // the old one.
    EXPECT_EQ(day.theme().dump(),
              R"({"accent":"#FF112233","cover":"forest","coverImagePath":"/a.png"})");
    EXPECT_EQ(day.reminder(), (Json{{"daysBefore", 3}}));
    EXPECT_EQ(day.serverId(), "server-day-1");
    EXPECT_EQ(window.router().current().location, "/events/" + dayId);
}

TEST_F(EventFormControllerTest, AStoredCoverThatIsNoTextOrEmptyShowsDawn) {
    for (const Json& cover : {Json(""), Json(7), Json(nullptr)}) {
        EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "D", dayId);
        fields.theme = Json{{"cover", cover}};
        // The same id is used each round, so the day is replaced and the next form loads the next
        // kind of bad cover.
        store(fields);
        EXPECT_EQ(openEdit(dayId)->coverId(), "dawn") << cover.dump();
    }
}

TEST_F(EventFormControllerTest, ACategoryNameInOtherCaseAndBlanksChoosesTheExistingOne) {
    storeCategory(workId, "Work", "server-work");
    const auto form = openNew();
    form->setTitle("Review");

    // Blanks around the name and the case of its letters are ignored, so this reads as "Work" and
    // chooses the stored category.
    testing::runTask(form->addCategoryNamed(QStringLiteral("  wORK \t")));

    EXPECT_EQ(form->shownCategoryId().toStdString(), workId);
    EXPECT_EQ(app().categories().list().size(), 1u);
    // Choosing an existing category changes nothing in it, so there is nothing to sync.
    EXPECT_TRUE(app().syncStore().pendingMutations().empty());
    ASSERT_EQ(save(*form), Outcome::saved);
    EXPECT_EQ(onlyDay().categoryClientId(), workId);
    // The day takes over both ids of the category, the client's and the server's.
    EXPECT_EQ(onlyDay().categoryServerId(), "server-work");
}

TEST_F(EventFormControllerTest, ABlankCategoryNameDoesNothing) {
    const auto form = openNew();
    // The ideographic space used in Chinese text counts as a blank too, so this name is empty
    // after trimming.
    testing::runTask(form->addCategoryNamed(QStringLiteral(" \u3000 ")));
    EXPECT_TRUE(app().categories().list().empty());
    EXPECT_EQ(form->shownCategoryId(), "");
}

TEST_F(EventFormControllerTest, ANewCategoryIsMadeAfterTheShownOnesAndChosen) {
    storeCategory(workId, "Work");
    storeCategory(homeId, "Home");
    const auto form = openNew();
    ASSERT_EQ(form->categories().size(), 2);

    testing::runTask(form->addCategoryNamed(QStringLiteral("  Travel ")));

    // The new category's id is not known to the test, so it is found by its trimmed name.
    std::optional<Category> travel;
    for (const Category& category : app().categories().list()) {
        if (category.name() == "Travel") {
            travel = category;
        }
    }
    ASSERT_TRUE(travel);
    // With two categories shown the new one takes 2, which puts it after them.
    EXPECT_EQ(travel->sortOrder(), 2);
    EXPECT_TRUE(travel->dirty());
    // The new category is already the chosen one here, before the wait below for the form's own
    // list to include it.
    EXPECT_EQ(form->shownCategoryId().toStdString(), travel->clientId());
    ASSERT_TRUE(testing::waitUntil([&] { return form->categories().size() == 3; }));
    // The two categories stored at the start queued nothing, so this one mutation belongs to the
    // new category.
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
}

// The category goes away between the choice and the save. The day is still saved, but without
// either category id, so that it does not point at a deleted one.
TEST_F(EventFormControllerTest, ACategoryGoneBeforeTheSaveIsDropped) {
    storeCategory(workId, "Work");
    const auto form = openNew();
    form->setTitle("Review");
    form->chooseCategory(QString::fromStdString(workId));
    app().categories().softDelete(workId, CivilDate(2024, 2, 1).toUtc());

    ASSERT_EQ(save(*form), Outcome::saved);

    EXPECT_FALSE(onlyDay().categoryClientId());
    EXPECT_FALSE(onlyDay().categoryServerId());
}

TEST_F(EventFormControllerTest, TheRememberedCategoryServerIdStaysWhileTheListHasNone) {
    storeCategory(workId, "Work");
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId);
    fields.categoryClientId = workId;
    // The day knows the category's server id while the stored category has none. Saving must not
    // overwrite the known id with the missing one.
    fields.categoryServerId = "server-work";
    store(fields);
    const auto form = openEdit(dayId);

    ASSERT_EQ(save(*form), Outcome::saved);

    EXPECT_EQ(app().events().findByClientId(dayId)->categoryServerId(), "server-work");
}

// The shown id is the chosen one checked against the loaded list. An id the list does not have
// shows as empty, and a listed one shows as itself.
TEST_F(EventFormControllerTest, AChosenCategoryMissingFromTheLoadedListShowsNoCategory) {
    storeCategory(workId, "Work");
    const auto form = openNew();
    form->chooseCategory("00000000-0000-4000-8000-0000000000ff");
    EXPECT_EQ(form->shownCategoryId(), "");
    form->chooseCategory(QString::fromStdString(workId));
    EXPECT_EQ(form->shownCategoryId().toStdString(), workId);
}

TEST_F(EventFormControllerTest, ASecondSaveWhileOneRunsMakesNoSecondDay) {
    const auto form = openNew();
    form->setTitle("Once");
    form->save();
    // Called before the loop has run to the end of the first save. Were it to start a save of its
    // own, a second day with a new id would be stored.
    form->save();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return window.router().current().screen == Screen::eventDetail; }));
    EXPECT_EQ(app().events().list().size(), 1u);
}

// The form compares its fields with what was loaded instead of remembering that an edit took
// place, so typing "Launch!" and then "Launch" again leaves nothing unsaved.
TEST_F(EventFormControllerTest, UnsavedChangesFollowTheEditsFromWhatWasLoaded) {
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId);
    store(fields);
    const auto form = openEdit(dayId);
    EXPECT_FALSE(form->hasUnsavedChanges());
    form->setTitle("Launch!");
    EXPECT_TRUE(form->hasUnsavedChanges());
    form->setTitle("Launch");
    EXPECT_FALSE(form->hasUnsavedChanges());
    form->chooseCover("mint");
    EXPECT_TRUE(form->hasUnsavedChanges());
}

TEST_F(EventFormControllerTest, DeletingSoftDeletesTheDayAndGoesHome) {
    store(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId));
    const auto form = openEdit(dayId);

    form->deleteConfirmed();

    ASSERT_TRUE(testing::waitUntil([&] { return window.router().current().location == "/"; }));
    // The record is still found by its id after the deletion and is merely no longer live.
    EXPECT_FALSE(app().events().findByClientId(dayId)->isLive());
}

// A start date with its repeat, a day to look from and the occurrence expected next. The first
// three fields also make up the test's name.
struct MonthEndCase {
    const char* date;
    const char* unit;
    const char* interval;
    // The day the next occurrence is counted from. It is passed to the calculations directly and
    // is not the fixture's fixed today.
    const char* today;
    // The first occurrence after today. For a yearly repeat from 2024-02-29 seen on 2025-03-01,
    // the one on 2025-02-28 has passed and 2026-02-28 is next.
    const char* next;
};

// Each unit from Feb 29 and from month ends: the save keeps the date and
// the repeat, and the preview clamps to shorter months.
const MonthEndCase monthEnds[] = {
    {"2024-02-29", "year", "1", "2025-03-01", "2026-02-28"},
    {"2024-02-29", "year", "4", "2024-03-01", "2028-02-29"},
    {"2024-02-29", "month", "1", "2024-03-30", "2024-04-29"},
    {"2024-02-29", "day", "365", "2024-03-01", "2025-02-28"},
    {"2024-01-31", "month", "1", "2024-02-01", "2024-02-29"},
    {"2023-01-31", "month", "1", "2023-02-01", "2023-02-28"},
    {"2024-01-31", "month", "2", "2024-04-01", "2024-05-31"},
    {"2024-01-31", "day", "30", "2024-02-01", "2024-03-01"},
    {"2023-12-31", "year", "1", "2024-01-01", "2024-12-31"},
    {"2024-03-31", "month", "1", "2024-04-01", "2024-04-30"},
};

class EventFormMonthEnds : public EventFormControllerTest,
                           public ::testing::WithParamInterface<MonthEndCase> {};

// The next date is worked out twice, from the typed interval before the save and from the stored
// day after it. Both must agree, or the form would promise another date than the app shows later.
TEST_P(EventFormMonthEnds, SaveTheDateAndRepeatAndPreviewTheNextOccurrence) {
    const MonthEndCase& c = GetParam();
    const AnniversaryFreq unit = parseAnniversaryFreq(c.unit);
    EXPECT_EQ(repeatPreviewDate(true, unit, c.interval, CivilDate::parse(c.date),
                                CivilDate::parse(c.today)),
              CivilDate::parse(c.next));

    const auto form = openNew();
    form->setTitle("Month end");
    form->setKind("anniversary");
    form->setDate(c.date);
    form->setRepeatUnit(c.unit);
    form->setIntervalText(c.interval);
    ASSERT_EQ(save(*form), Outcome::saved);

    const Event day = onlyDay();
    EXPECT_EQ(day.targetDate(), CivilDate::parse(c.date));
    EXPECT_EQ(day.anniversaryFreq(), unit);
    // The interval is typed as text and stored as a number.
    EXPECT_EQ(day.anniversaryInterval(), std::stoi(c.interval));
    EXPECT_EQ(nextOccurrenceFor(day, CivilDate::parse(c.today)), CivilDate::parse(c.next));
}

INSTANTIATE_TEST_SUITE_P(EventForm, EventFormMonthEnds, ::testing::ValuesIn(monthEnds),
                         [](const auto& info) {
                             // Today is not part of the name, so two rows that differ in that
                             // alone would get the same name, which the test library does not
                             // accept.
                             std::string name = std::string(info.param.date) + "_" +
                                                info.param.unit + "_" + info.param.interval;
                             // Test names may hold letters, digits and underscores, so the hyphens
                             // of the date are replaced: the first row becomes 2024_02_29_year_1.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace norva

namespace norva {
namespace {

// A stored reminder map, the edits made to it through the form and the exact map expected after
// the save.
struct ReminderEditCase {
    const char* name;
    const char* storedMap;
    std::function<void(EventFormController&)> edit;
    // Compared as text, so the order of the keys is part of the expectation.
    const char* savedMap;
};

class EventFormReminderEdits : public EventFormControllerTest,
                               public ::testing::WithParamInterface<ReminderEditCase> {};

// Saves an existing day after the row's edits. The form owns days_before and time_of_day in the
// map, and other keys have to come back as they were.
TEST_P(EventFormReminderEdits, WritesOnlyItsOwnKeysAndOnlyWhenEdited) {
    const ReminderEditCase& c = GetParam();
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId);
    fields.reminder = Json::parse(c.storedMap);
    store(fields);
    const auto form = openEdit(dayId);
    c.edit(*form);
    ASSERT_EQ(save(*form), Outcome::saved);
    EXPECT_EQ(app().events().findByClientId(dayId)->reminder().dump(), c.savedMap);
}

// In the DamagedMapEdited row the unreadable days are replaced where they stood, the foreign key x
// stays behind them, and the time is added at the end with its default of 09:00.
INSTANTIATE_TEST_SUITE_P(
    Edits, EventFormReminderEdits,
    ::testing::Values(
        ReminderEditCase{"ChipsAndTime", "{}",
                         [](EventFormController& form) {
                             // Chosen out of order on purpose: the days are saved sorted, as 0 and
                             // then 3.
                             form.toggleReminder(3);
                             form.toggleReminder(0);
                             // Blanks are trimmed and the hour is padded to two digits, which
                             // gives 07:45.
                             form.setReminderTime(" 7:45 ");
                         },
                         R"({"days_before":[0,3],"time_of_day":"07:45"})"},
        ReminderEditCase{"CustomDays", "{}",
                         [](EventFormController& form) {
                             form.toggleReminder(1);
                             form.setCustomReminderOn(true);
                             // The number in the open field is taken by the save itself, without
                             // addCustomReminder(). The time was never set, so the default is
                             // written beside the days.
                             form.setCustomReminderDays("30");
                         },
                         R"({"days_before":[1,30],"time_of_day":"09:00"})"},
        ReminderEditCase{"ChipOffAgain", R"({"days_before":[0,7],"time_of_day":"08:00"})",
                         [](EventFormController& form) {
                             // With both days switched off no reminder is left, so the time goes
                             // too and the map ends up empty.
                             form.toggleReminder(0);
                             form.toggleReminder(7);
                         },
                         "{}"},
        // Another client's keys stay, beside ours.
        ReminderEditCase{
            "ForeignMapEdited", R"({"at":"09:00","daysBefore":3})",
            [](EventFormController& form) { form.toggleReminder(7); },
            R"({"at":"09:00","daysBefore":3,"days_before":[7],"time_of_day":"09:00"})"},
        // A map this version cannot read shows no reminders and is saved as
        // it came while the section is not touched.
        ReminderEditCase{"DamagedMapUntouched", R"({"days_before":"soon","time_of_day":1})",
                         [](EventFormController& form) { form.setTitle("Launch day"); },
                         R"({"days_before":"soon","time_of_day":1})"},
        ReminderEditCase{"DamagedMapEdited", R"({"days_before":"soon","x":[1]})",
                         [](EventFormController& form) { form.toggleReminder(1); },
                         R"({"days_before":[1],"x":[1],"time_of_day":"09:00"})"},
        // A custom number turned off again leaves the field's text unread.
        ReminderEditCase{"CustomOffIgnoresItsText", "{}",
                         [](EventFormController& form) {
                             form.setCustomReminderOn(true);
                             form.setCustomReminderDays("abc");
                             form.setCustomReminderOn(false);
                             form.toggleReminder(0);
                         },
                         R"({"days_before":[0],"time_of_day":"09:00"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventFormControllerTest, AFormShowsEveryStoredCustomNumberAsAChipOfItsOwn) {
    EventFields fields = testing::dayFields(EventType::anniversary, "2010-06-01", "Wedding", dayId);
    fields.anniversaryFreq = AnniversaryFreq::year;
    fields.anniversaryInterval = 1;
    // As another device may have stored it: several custom numbers, unsorted.
    fields.reminder = Json::parse(R"({"days_before":[0,14,3,40],"time_of_day":"20:15"})");
    store(fields);
    const auto form = openEdit(dayId);
    // The days are sorted on loading. Of these, 14 and 40 become chips of their own, while 0 and 3
    // are left out of the custom ones.
    EXPECT_EQ(form->reminderDays(), (QVariantList{0, 3, 14, 40}));
    EXPECT_EQ(form->customReminderChips(), (QVariantList{14, 40}));
    EXPECT_FALSE(form->customReminderOn());
    EXPECT_EQ(form->reminderTime(), "20:15");
    EXPECT_TRUE(form->remindersApply());
    // Sorting the loaded days must not count as an edit.
    EXPECT_FALSE(form->hasUnsavedChanges());

    // One removed, one added through the field, one typed twice.
    form->toggleReminder(40);
    // Adding a number trims the text, puts the number among the days, and then closes and empties
    // the field.
    form->setCustomReminderOn(true);
    form->setCustomReminderDays(" 100 ");
    form->addCustomReminder();
    EXPECT_FALSE(form->customReminderOn());
    EXPECT_EQ(form->customReminderDays(), "");
    form->setCustomReminderOn(true);
    // 14 is already among the days, so adding it changes nothing but still closes the field.
    form->setCustomReminderDays("14");
    form->addCustomReminder();
    EXPECT_EQ(form->customReminderChips(), (QVariantList{14, 100}));
    EXPECT_TRUE(form->hasUnsavedChanges());
    ASSERT_EQ(save(*form), Outcome::saved);
    // From 0, 3, 14 and 40, the 40 was removed and 100 added, while the second 14 left no double.
    EXPECT_EQ(app().events().findByClientId(dayId)->reminder().dump(),
              R"({"days_before":[0,3,14,100],"time_of_day":"20:15"})");
}

TEST_F(EventFormControllerTest, ACustomNumberThatDoesNotReadIsNotAddedAndSaysWhy) {
    const auto form = openNew();
    form->setCustomReminderOn(true);
    // Above the limit of 365 days. The field stays open with its text, so that the number can be
    // corrected in place.
    form->setCustomReminderDays("400");
    QSignalSpy focus(form.get(), &EventFormController::focusRequested);
    form->addCustomReminder();
    EXPECT_TRUE(form->customReminderOn());
    EXPECT_EQ(form->customReminderDays(), "400");
    EXPECT_TRUE(form->customReminderChips().isEmpty());
    EXPECT_EQ(form->errorField(), "reminderDays");
    EXPECT_EQ(form->errorMessage(), "Enter 1 to 365 days");
    ASSERT_EQ(focus.size(), 1);
    // The corrected number goes in, and the error goes.
    form->setCustomReminderDays("45");
    form->addCustomReminder();
    EXPECT_EQ(form->customReminderChips(), (QVariantList{45}));
    EXPECT_EQ(form->errorField(), "");
}

TEST_F(EventFormControllerTest, ABadCustomNumberOrTimeStopsTheSaveAtItsField) {
    // The first four rows have a bad number with a good time, the last two a good number with a
    // bad time, so each row has one field to blame.
    const struct {
        const char* customDays;
        const char* time;
        const char* field;
        const char* message;
    } cases[] = {
        {"0", "09:00", "reminderDays", "Enter 1 to 365 days"},
        {"366", "09:00", "reminderDays", "Enter 1 to 365 days"},
        {"1.5", "09:00", "reminderDays", "Enter 1 to 365 days"},
        {"", "09:00", "reminderDays", "Enter 1 to 365 days"},
        {"5", "24:00", "reminderTime", "Enter a time such as 09:00"},
        {"5", "9", "reminderTime", "Enter a time such as 09:00"},
    };
    for (const auto& c : cases) {
        const auto form = openNew();
        form->setTitle("Exam");
        // The number is read only while this is on, and a new form is a countdown, to which
        // reminders apply.
        form->setCustomReminderOn(true);
        form->setCustomReminderDays(QString::fromLatin1(c.customDays));
        form->setReminderTime(QString::fromLatin1(c.time));
        QSignalSpy focus(form.get(), &EventFormController::focusRequested);
        EXPECT_EQ(save(*form), Outcome::invalidReminder) << c.customDays << " " << c.time;
        EXPECT_EQ(form->errorField(), c.field);
        EXPECT_EQ(form->errorMessage(), c.message);
        ASSERT_EQ(focus.size(), 1);
        EXPECT_EQ(focus.front().front().toString(), c.field);
        // No round stores a day, so the list stays empty from one case to the next.
        EXPECT_TRUE(app().events().list().empty());
    }
}

// Changing the kind to a count-up hides the reminders but does not remove them from the stored
// day.
TEST_F(EventFormControllerTest, CountUpsHaveNoRemindersAndKeepTheirMap) {
    EventFields fields = testing::dayFields(EventType::countdown, "2030-01-01", "Launch", dayId);
    fields.reminder = Json::parse(R"({"days_before":[1],"time_of_day":"09:00"})");
    store(fields);
    const auto form = openEdit(dayId);
    form->setKind("countup");
    EXPECT_FALSE(form->remindersApply());
    // Not read while it does not apply.
    form->setCustomReminderOn(true);
    // The custom field is on and empty, which stops a countdown's save with invalidReminder. Here
    // the field is skipped, the save goes through and the map is kept as stored.
    ASSERT_EQ(save(*form), Outcome::saved);
    EXPECT_EQ(app().events().findByClientId(dayId)->reminder().dump(),
              R"({"days_before":[1],"time_of_day":"09:00"})");
}

} // namespace
} // namespace norva
