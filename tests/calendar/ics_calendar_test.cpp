/*
 * Checks the calendar export and import from three sides. Exported repeat rules are expanded by
 * libical and compared with the dates Norva computes itself; an exported file is read back and
 * compared field by field; and Python's icalendar reads the same days as an independent parser.
 * The remaining tests feed the importer hand-written calendar text, to pin which events it skips
 * with a reason and which files it refuses by throwing. Export and import both take the time as an
 * argument, and each test passes the one fixed instant, so the results do not depend on the day
 * they run.
 */
#include "days/date_math.h"
#include "ical_ownership.h"
#include "ics_export.h"
#include "ics_import.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace norva {
namespace {

using namespace std::chrono_literals;

const Instant icsNow = CivilDate(2025, 1, 10).toUtc() + 8h;

Event anniversary(const CivilDate& start, AnniversaryFreq freq, int interval,
                  std::string title = "Day") {
    // The last group of the id takes two digits from the day of the month, 11 to 41, which keeps
    // the id at its full 36 characters. Two anniversaries starting on the same day of the month
    // get the same id, so lists built from them need different start days.
    return Event(EventFields{.clientId = "00000000-0000-4000-8000-0000000000" +
                                         std::to_string(10 + start.day()),
                             .title = std::move(title),
                             .type = EventType::anniversary,
                             .targetDate = start,
                             .anniversaryFreq = freq,
                             .anniversaryInterval = interval,
                             .updatedAt = icsNow - 24h});
}

// The dates Norva counts towards, one after another, from today for five
// years.
std::vector<CivilDate> norvaDates(const Event& day, const CivilDate& today, const CivilDate& end) {
    std::vector<CivilDate> dates;
    // Each search resumes the day after the date just found; resuming on that date itself could
    // find it again and never end. The only way out is a date past the end, and a date equal to
    // the end is still kept.
    for (CivilDate from = today;;) {
        const CivilDate next = GregorianDateMath::nextAnniversary(
            *day.anniversaryFreq(), *day.anniversaryInterval(), day.targetDate(), from);
        if (next.isAfter(end)) {
            return dates;
        }
        dates.push_back(next);
        from = CivilDate::fromDayNumber(next.dayNumber() + 1);
    }
}

// The dates libical expands the exported event's rule to, in the same span.
std::vector<CivilDate> libicalDates(const std::string& ics, const CivilDate& today,
                                    const CivilDate& end) {
    // The calendar owns the parsed tree. The event and the property below are borrowed from it, so
    // it has to stay alive for as long as they are used.
    OwnedIcalComponent calendar(icalparser_parse_string(ics.c_str()));
    icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
    const icaltimetype start = icalcomponent_get_dtstart(event);
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY));
    OwnedIcalIterator occurrences(icalrecur_iterator_new(rule, start));
    std::vector<CivilDate> dates;
    // Expansion begins at the event's own start, which may lie before today, so earlier dates are
    // passed over rather than ending the loop. A null time marks a rule that has run out; a rule
    // without an end never gets there and is stopped by the end date instead.
    for (icaltimetype next = icalrecur_iterator_next(occurrences.get());
         !icaltime_is_null_time(next); next = icalrecur_iterator_next(occurrences.get())) {
        const CivilDate date(next.year, next.month, next.day);
        if (date.isAfter(end)) {
            break;
        }
        if (!date.isBefore(today)) {
            dates.push_back(date);
        }
    }
    return dates;
}

// The start dates sit at the ends of months, where calendars disagree: a monthly repeat from the
// 30th or 31st has to land somewhere in February, and a yearly one from 29 February needs a date
// in common years.
TEST(IcsCalendarTest, LibicalExpandsEveryExportedRepeatToNorvasOwnDates) {
    const CivilDate today(2025, 1, 10);
    const CivilDate end(2030, 1, 10);
    const struct {
        AnniversaryFreq freq;
        int interval;
    } repeats[] = {{AnniversaryFreq::day, 1},   {AnniversaryFreq::day, 10},
                   {AnniversaryFreq::day, 14},  {AnniversaryFreq::month, 1},
                   {AnniversaryFreq::month, 2}, {AnniversaryFreq::month, 5},
                   {AnniversaryFreq::year, 1},  {AnniversaryFreq::year, 3}};
    for (const CivilDate start :
         {CivilDate(2024, 1, 29), CivilDate(2024, 1, 30), CivilDate(2023, 12, 31),
          CivilDate(2024, 2, 29), CivilDate(2024, 8, 31)}) {
        for (const auto& repeat : repeats) {
            const Event day = anniversary(start, repeat.freq, repeat.interval);
            const std::string ics = icsCalendarText({day}, {}, icsNow);
            const auto expected = norvaDates(day, today, end);
            EXPECT_EQ(libicalDates(ics, today, end), expected)
                << start << " every " << repeat.interval << " " << wireName(repeat.freq) << "\n"
                << *repeatRule(day);
            // Two empty lists would also compare equal. The longest repeat is three years and the
            // span is five, so at least one date has to fall inside it.
            EXPECT_FALSE(expected.empty());
        }
    }
}

// Days chosen to strain the text format: separators, quotes and a line break that need escaping, a
// title too long for one line, and characters of several bytes. The two anniversaries cover a
// month-end start and a day interval that is a whole number of weeks.
std::vector<Event> kindsOfDays() {
    const std::string long_title(120, 'x');
    return {
        Event(EventFields{.clientId = "00000000-0000-4000-8000-000000000001",
                          .title = "Trip; Lisbon, Porto\nand back 🚆 " + long_title + " 旅行",
                          .type = EventType::countdown,
                          .targetDate = CivilDate(2025, 6, 1),
                          .note = "Bring: passport, tickets; \"money\"",
                          .updatedAt = icsNow - 1h}),
        Event(EventFields{.clientId = "00000000-0000-4000-8000-000000000002",
                          .title = "Together",
                          .type = EventType::countUp,
                          .targetDate = CivilDate(2020, 2, 14),
                          .updatedAt = icsNow - 2h}),
        anniversary(CivilDate(2024, 1, 31), AnniversaryFreq::month, 1, "Rent"),
        anniversary(CivilDate(2024, 3, 3), AnniversaryFreq::day, 21, "Every three weeks"),
    };
}

TEST(IcsCalendarTest, AnExportedCalendarImportsAsTheSameDays) {
    const std::vector<Event> days = kindsOfDays();
    const std::string ics = icsCalendarText(days, {}, icsNow);
    // Steps from line to line, skipping the two bytes of each line ending. The assertion inside
    // also stops the loop: adding 2 to npos would wrap round to 1 and start the scan over. The
    // length is counted in bytes, as the folding limit is, not in characters.
    for (std::size_t at = 0, next = 0; at < ics.size(); at = next + 2) {
        next = ics.find("\r\n", at);
        ASSERT_NE(next, std::string::npos);
        EXPECT_LE(next - at, 75u) << "a line is folded at 75 octets";
    }
    const IcsImport imported = readIcsText(ics, icsNow);
    EXPECT_TRUE(imported.skipped.empty());
    ASSERT_EQ(imported.days.size(), days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const Event& a = days[i];
        const Event& b = imported.days[i];
        EXPECT_EQ(a.clientId(), b.clientId());
        EXPECT_EQ(a.title(), b.title());
        EXPECT_EQ(a.type(), b.type());
        EXPECT_EQ(a.targetDate(), b.targetDate());
        EXPECT_EQ(a.anniversaryFreq(), b.anniversaryFreq());
        EXPECT_EQ(a.anniversaryInterval(), b.anniversaryInterval());
        EXPECT_EQ(a.note(), b.note());
        // Calendar timestamps hold whole seconds, so any fraction is dropped from the original
        // before comparing.
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(a.updatedAt()), b.updatedAt());
    }
}

// A lunar birthday moves in the Gregorian calendar: the file lists the dates
// Norva counts towards, and reading it back keeps no Gregorian repeat of it.
TEST(IcsCalendarTest, ALunarBirthdayListsItsDatesAndIsNotImportedAsAGregorianRepeat) {
    // 3 October 1990 is the 15th day of the 8th lunar month of that year, so both dates name the
    // same day. In 2026 that lunar day falls on 25 September and in 2027 on 15 September, the
    // dates looked for below.
    Event birthday = anniversary(CivilDate(1990, 10, 3), AnniversaryFreq::year, 1, "Grandma");
    EventFields fields = birthday.fields();
    fields.lunarDate = LunarDate{.year = 1990, .month = 8, .day = 15};
    const std::string ics = icsCalendarText({Event(fields)}, {}, icsNow);
    EXPECT_EQ(ics.find("RRULE"), std::string::npos);
    for (const char* date : {"RDATE;VALUE=DATE:20260925", "RDATE;VALUE=DATE:20270915"}) {
        EXPECT_NE(ics.find(date), std::string::npos) << date;
    }
    const IcsImport imported = readIcsText(ics, icsNow);
    EXPECT_TRUE(imported.days.empty());
    ASSERT_EQ(imported.skipped.size(), 1u);
    EXPECT_EQ(imported.skipped[0].reason, SkippedEvent::Reason::unrepresentableRule);
}

TEST(IcsCalendarTest, PythonsIcalendarReadsTheExportedFile) {
    testing::TempFolder folder;
    const auto file = folder / "days.ics";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Python opens it. Binary mode keeps the line endings as exported.
    std::ofstream(file, std::ios::binary) << icsCalendarText(kindsOfDays(), {}, icsNow);
    // Prints one tab-separated line per event: start date, title and rule, or "-" without one.
    // Cutting the title at 28 characters ends the first one right after "back", so the emoji and
    // the long tail never reach the output.
    const std::string script =
        "import sys, icalendar\n"
        "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
        "for e in cal.walk('VEVENT'):\n"
        "    r = e.get('RRULE')\n"
        "    rule = ';'.join(k + '=' + ','.join(map(str, v)) for k, v in r.items()) if r else '-'\n"
        "    print(e['DTSTART'].dt.isoformat(), str(e['SUMMARY']).replace('\\n', '|')[:28], rule,\n"
        "          sep='\\t')\n";
    const auto scriptFile = folder / "read.py";
    std::ofstream(scriptFile) << script;
    FILE* pipe =
        popen(("/usr/bin/python3 " + scriptFile.string() + " " + file.string()).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        out += buffer;
    }
    // The exit status is known only once the output has been read to its end. It is not zero when
    // Python or its icalendar module is missing, so this test needs both installed.
    ASSERT_EQ(pclose(pipe), 0) << out;
    // The 21-day repeat is written as every third week. The monthly one from the 31st carries
    // SKIP=BACKWARD, which moves it to the last day of a shorter month: 28 February in 2025.
    EXPECT_EQ(out, "2025-06-01\tTrip; Lisbon, Porto|and back\t-\n"
                   "2020-02-14\tTogether\t-\n"
                   "2024-01-31\tRent\tRSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=BACKWARD\n"
                   "2024-03-03\tEvery three weeks\tFREQ=WEEKLY;INTERVAL=3\n");
}

std::string calendarOf(const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n" + events +
           "END:VCALENDAR\r\n";
}

// The summary also serves as the UID, so events in one calendar need different summaries. Each of
// the extra lines must bring its own line ending; an empty string leaves an event without a start
// date.
std::string event(const std::string& summary, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + summary + "@test\r\nSUMMARY:" + summary + "\r\n" + lines +
           "END:VEVENT\r\n";
}

// "Skipping" differs from the exported monthly repeat only in lacking SKIP=BACKWARD: a plain
// monthly rule from the 31st leaves out shorter months, while Norva counts to their last day.
// "Yearly" starts before 1970 and must still be read.
TEST(IcsCalendarTest, WhatNorvaCannotRepresentIsListedAndSkipped) {
    const std::string ics = calendarOf(
        event("Plain", "DTSTART;VALUE=DATE:20250301\r\n") +
        event("Yearly", "DTSTART;VALUE=DATE:19600331\r\nRRULE:FREQ=YEARLY\r\n") +
        event("Meeting", "DTSTART:20250301T100000Z\r\n") +
        event("Bad rule", "DTSTART;VALUE=DATE:20250301\r\nRRULE:FREQ=SOMETIMES;INTERVAL=x\r\n") +
        event("Mondays", "DTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU\r\n") +
        event("Ten times", "DTSTART;VALUE=DATE:20250303\r\nRRULE:FREQ=DAILY;COUNT=10\r\n") +
        event("Skipping", "DTSTART;VALUE=DATE:20250131\r\nRRULE:FREQ=MONTHLY\r\n") +
        event("Moved", "DTSTART;VALUE=DATE:20250301\r\nRECURRENCE-ID;VALUE=DATE:20250301\r\n") +
        event("No date", ""));
    const IcsImport imported = readIcsText(ics, icsNow);
    ASSERT_EQ(imported.days.size(), 2u) << imported.days.back().title();
    EXPECT_EQ(imported.days[0].type(), EventType::countdown);
    EXPECT_EQ(imported.days[1].anniversaryFreq(), AnniversaryFreq::year);
    using Reason = SkippedEvent::Reason;
    // Listed in the order of the file, since the loop below compares by position. An event with no
    // start date is reported the same way as one with a time of day.
    const std::vector<std::pair<std::string, Reason>> expected{
        {"Meeting", Reason::notAllDay},
        {"Bad rule", Reason::unreadable},
        {"Mondays", Reason::unrepresentableRule},
        {"Ten times", Reason::unrepresentableRule},
        {"Skipping", Reason::unrepresentableRule},
        {"Moved", Reason::changedOccurrence},
        {"No date", Reason::notAllDay}};
    ASSERT_EQ(imported.skipped.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(imported.skipped[i].summary, expected[i].first);
        EXPECT_EQ(imported.skipped[i].reason, expected[i].second) << expected[i].first;
    }
    // A second read gives the same client ids: importing again matches.
    EXPECT_EQ(readIcsText(ics, icsNow).days[1].clientId(), imported.days[1].clientId());
}

TEST(IcsCalendarTest, HostileCalendarsAreRefusedWhole) {
    std::string many;
    // An event here takes at most 66 bytes, so 80 apiece builds the whole text without
    // reallocating.
    many.reserve(100000 * 80);
    for (int i = 0; i < 100000; ++i) {
        many += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) +
                "\r\nDTSTART;VALUE=DATE:20250301\r\nEND:VEVENT\r\n";
    }
    const struct {
        const char* what;
        std::string text;
        IcsFileError::Problem problem;
    } cases[] = {
        {"100,000 events", calendarOf(many), IcsFileError::Problem::tooManyEvents},
        {"empty", "", IcsFileError::Problem::notACalendar},
        {"JSON", R"({"format":"norva-backup"})", IcsFileError::Problem::notACalendar},
        {"an event without its calendar", event("Lone", "DTSTART;VALUE=DATE:20250301\r\n"),
         IcsFileError::Problem::notACalendar},
    };
    // A refusal has to arrive as an exception, not as an import with nothing in it. A case that is
    // read after all is recorded as a failure without ending the loop, so the remaining cases
    // still run.
    for (const auto& hostile : cases) {
        try {
            readIcsText(hostile.text, icsNow);
            ADD_FAILURE() << hostile.what << " was read";
        } catch (const IcsFileError& error) {
            EXPECT_EQ(error.problem(), hostile.problem) << hostile.what << ": " << error.what();
        }
    }
}

} // namespace
} // namespace norva
