/*
 * Feeds hand-written snapshot texts to reload and checks the CardModel that comes back, from the
 * fallbacks for missing or failed snapshots to counts, captions and bands. The date is passed in
 * through SystemFacts, so the counts don't depend on the clock. Further tests go below reload, to
 * the SnapshotText readers it is given the text for, and to readSharedFile, which supplies such a
 * text from disk.
 */
#include "card_model.h"
#include "snapshot_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace norva::mini {
namespace {

SystemFacts on(int year, int month, int day, bool english = true, bool dark = false) {
    return SystemFacts{dark, english, LocalDate{year, month, day}};
}

// The extra fields are put in before the closing brace, so they must begin with a comma.
std::string ready(const std::string& extra) {
    return R"({"version":1,"empty":false,"state":"ready","offline":false,"locale":"en",)"
           R"("empty_label_zh":"选择日子","empty_label_en":"Choose a day","route":"/","link":"norva://open")" +
           extra + "}";
}

TEST(MiniWindowCard, FallsBackWhenThereIsNothingToShow) {
    const CardModel none = reload("", on(2025, 3, 1, false, true));
    EXPECT_TRUE(none.loading);
    EXPECT_FALSE(none.english);
    EXPECT_TRUE(none.dark);

    EXPECT_TRUE(reload(R"({"state":"loading","title":"x","empty":false})", on(2025, 3, 1)).loading);

    // The caption in the file is ignored: an error card shows the app's name in the snapshot's
    // language and nothing else.
    const CardModel error =
        reload(R"({"state":"error","locale":"zh","caption_zh":"x"})", on(2025, 3, 1));
    EXPECT_FALSE(error.loading);
    EXPECT_TRUE(error.error);
    EXPECT_EQ(error.title, "澜记");
    EXPECT_EQ(error.caption, "");
    EXPECT_EQ(reload(R"({"state":"error","locale":"en"})", on(2025, 3, 1)).title, "Norva");

    // Either sign is enough by itself: the flag with a ready state, or the empty state with the
    // flag off.
    for (const char* content :
         {R"({"empty":true,"state":"ready","locale":"en","empty_label_en":"Pick one"})",
          R"({"empty":false,"state":"empty","locale":"en","empty_label_en":"Pick one"})"}) {
        const CardModel empty = reload(content, on(2025, 3, 1));
        EXPECT_TRUE(empty.empty) << content;
        EXPECT_EQ(empty.title, "Pick one");
    }
    // The text has neither a title nor an empty label, so the words must come from the mini window
    // itself.
    EXPECT_EQ(reload(R"({"state":"ready","locale":"zh"})", on(2025, 3, 1)).title, "选择日子");
}

TEST(MiniWindowCard, ShowsTheStoredCountOrRecomputesIt) {
    // Without a counted date there is nothing to count from, and the stored total is shown as it
    // is.
    const CardModel stored =
        reload(R"({"state":"ready","total_days":7,"locale":"en"})", on(2025, 3, 1));
    EXPECT_EQ(stored.number, "7");
    EXPECT_FALSE(stored.loading);

    // The day was 1 ahead when the file was written and is 1 past now. The number is the same, so
    // an equal number alone must not keep the stored caption.
    const CardModel yesterday = reload(
        ready(
            R"(,"title":"Exam","counted_date":"2025-02-28","day_count_kind":"remaining",)"
            R"("include_end_date":false,"total_days":1,"caption_en":"1 day left","caption_zh":"还有 1 天")"),
        on(2025, 3, 1));
    EXPECT_EQ(yesterday.number, "1");
    EXPECT_EQ(yesterday.caption, "1 day ago");

    // From 1 to 4 March is 3 days, and the counted end day makes 4. That equals the stored total,
    // so the stored caption stays, whatever it says.
    const CardModel current = reload(
        ready(
            R"(,"counted_date":"2025-03-04","day_count_kind":"remaining","include_end_date":true,)"
            R"("total_days":4,"caption_en":"kept as stored","caption_zh":"x")"),
        on(2025, 3, 1));
    EXPECT_EQ(current.number, "4");
    EXPECT_EQ(current.caption, "kept as stored");

    // The start is 2 days ahead and the counted end day makes it 3. The stored 0 no longer fits,
    // so number and caption are both made anew.
    const CardModel countUp = reload(
        ready(
            R"(,"counted_date":"2025-03-03","day_count_kind":"so_far","include_end_date":true,"total_days":0)"),
        on(2025, 3, 1));
    EXPECT_EQ(countUp.number, "3");
    EXPECT_EQ(countUp.caption, "Starts in 3 days");
}

TEST(MiniWindowCard, RollsARepeatingAnniversaryToItsNextDate) {
    // In a year without 29 February the date falls on the 28th. On 2025-03-01 that of 2025 is
    // already past, so the next one is in 2026.
    SnapshotText yearly(
        ready(R"(,"type":"anniversary","target_date":"2024-02-29","counted_date":"2024-02-29",)"
              R"("anniversary_freq":"years","anniversary_interval":1,"day_count_kind":"remaining",)"
              R"("include_end_date":false,"total_days":0)"));
    const CardModel card = reload(yearly.content(), on(2025, 3, 1));
    EXPECT_EQ(card.number, "364"); // 2025-03-01 to 2026-02-28
    EXPECT_EQ(card.caption, "364 days left");

    // Three months after 31 January is cut to 30 April. From 15 February that is 13 + 31 + 30 = 74
    // days.
    const CardModel quarterly = reload(
        ready(
            R"(,"type":"anniversary","target_date":"2025-01-31","counted_date":"2025-01-31",)"
            R"("anniversary_freq":"months","anniversary_interval":3,"day_count_kind":"remaining",)"
            R"("include_end_date":false,"total_days":0)"),
        on(2025, 2, 15));
    EXPECT_EQ(quarterly.number, "74"); // to 2025-04-30
}

TEST(MiniWindowCard, DrawsBandsFromCoversAndColours) {
    const CardModel ocean = reload(ready(R"(,"cover":"ocean")"), on(2025, 3, 1));
    EXPECT_TRUE(ocean.hasBand);
    EXPECT_TRUE(ocean.gradient);
    EXPECT_EQ(ocean.bandStart, (Rgb{0x24, 0x76, 0xA1}));
    EXPECT_EQ(ocean.bandEnd, (Rgb{0x1D, 0x4E, 0x89}));

    // The hash, the letter case and blanks around the digits make no difference, so both texts are
    // one colour. Two equal ends give a plain band, not a gradient.
    const CardModel same =
        reload(ready(R"(,"cover_color":"#ABCDEF","cover_end_color":" abcdef ")"), on(2025, 3, 1));
    EXPECT_TRUE(same.hasBand);
    EXPECT_FALSE(same.gradient);
    EXPECT_EQ(same.band, (Rgb{0xAB, 0xCD, 0xEF}));

    EXPECT_FALSE(reload(ready(R"(,"cover":"localPhoto")"), on(2025, 3, 1)).hasBand);
    EXPECT_EQ(reload(ready(R"(,"cover":"dawn")"), on(2025, 3, 1)).band, (Rgb{0xF6, 0xD3, 0xC4}));
    // One digit too few, then six places of which the last is no hex digit.
    EXPECT_FALSE(parseColourText("#12345"));
    EXPECT_FALSE(parseColourText("#12345G"));
}

TEST(MiniWindowCard, DecodesEscapesInTexts) {
    const CardModel card = reload(
        ready(
            R"(,"title":"Line\rbreak","category_name":"\u5bb6\u4eba","caption_en":"1 day left","total_days":1)"),
        on(2025, 3, 1));
    // The break stays in the model; turning it into a blank is left to the painting.
    EXPECT_EQ(card.title, "Line\rbreak");
    EXPECT_EQ(card.caption, "家人 \u00B7 1 day left");

    SnapshotText text(
        R"({"a":"x\"y","b" : true,"s":"\ud83d\ude00\u12g4z","n":-12x,"c":"plain\\q"})");
    EXPECT_EQ(text.fullString("a"), "x\"y");
    EXPECT_EQ(text.boolean("b"), true);
    EXPECT_EQ(text.fullString("s"), "\U0001F600z");
    EXPECT_EQ(text.integer("n"), -12);
    EXPECT_EQ(text.strictString("a"), std::nullopt);
    EXPECT_EQ(text.escapedString("s"), std::nullopt);
    EXPECT_EQ(text.plainString("c"), "plain\\q");
    // A missing key gives an empty text here, where the two readers above answer with nullopt.
    EXPECT_EQ(text.plainString("missing"), "");
}

TEST(MiniWindowCard, ReadsOnlyIntegersOfSixtyFourBits) {
    struct Case {
        const char* value;
        std::optional<std::int64_t> read;
    };
    // The range is the same on both sides of zero, so -9223372036854775808 is refused although 64
    // bits could hold it. 18446744073709551616 is 2 to the power of 64 and would wrap round to 0
    // if overflow went unnoticed. Leading zeros don't count against the length.
    for (const Case& c :
         {Case{"9223372036854775807", INT64_MAX}, Case{"-9223372036854775807", -INT64_MAX},
          Case{"-9223372036854775808", std::nullopt}, Case{"9223372036854775808", std::nullopt},
          Case{"18446744073709551616", std::nullopt},
          Case{"-99999999999999999999999", std::nullopt}, Case{"000000000000000000000042", 42}}) {
        const SnapshotText text(std::string(R"({"n":)") + c.value + "}");
        EXPECT_EQ(text.integer("n"), c.read) << c.value;
    }
}

// A missing, an empty and an oversized file all give the empty text, which reload turns into the
// loading card.
TEST(MiniWindowFiles, ReadsOnlyFilesOfOneByteToOneMebibyte) {
    testing::TempFolder folder;
    EXPECT_EQ(readSharedFile((folder / "none.json").string()), "");
    // The stream is a temporary: it makes the file and closes it by the end of the statement,
    // before the read.
    std::ofstream(folder / "empty.json");
    EXPECT_EQ(readSharedFile((folder / "empty.json").string()), "");
    std::ofstream(folder / "ok.json") << R"({"state":"ready"})";
    EXPECT_EQ(readSharedFile((folder / "ok.json").string()), R"({"state":"ready"})");
    // One byte over the limit.
    std::ofstream(folder / "big.json") << std::string(1024 * 1024 + 1, ' ');
    EXPECT_EQ(readSharedFile((folder / "big.json").string()), "");
}

} // namespace
} // namespace norva::mini
