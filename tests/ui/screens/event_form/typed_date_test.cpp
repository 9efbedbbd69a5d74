/*
 * Checks how a typed text becomes a date and how the user is told what to type instead. One table
 * drives the reader with a text, a locale and the expected date or problem, against a fixed today
 * so that two-digit years keep their century. The second test checks the pattern for a locale and
 * the messages built with it, in English and Chinese.
 */
#include "l10n/app_localizations.h"
#include "screens/event_form/typed_date.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

namespace norva {
namespace {

using Problem = TypedDateProblem;

struct TypedCase {
    // Kept as UTF-8, since some rows hold Chinese characters and full-width digits.
    const char* text;
    const char* locale;
    // Empty when the text gives no date.
    const char* date;
    // none goes with a filled date and the other values with an empty one, so a refused text must
    // also leave no date behind.
    Problem problem;
};

// Read on 2024-03-01: two-digit years fall between 1944 and 2043.
const TypedCase typedCases[] = {
    {"1990-03-14", "en_US", "1990-03-14", Problem::none},
    {" 1990-3-4 ", "zh_CN", "1990-03-04", Problem::none},
    {"3/14/1990", "en_US", "1990-03-14", Problem::none},
    {"3.14.1990", "en_US", "1990-03-14", Problem::none},
    {"3/14/90", "en_US", "1990-03-14", Problem::none},
    {"3/14/44", "en_US", "1944-03-14", Problem::none},
    {"3/14/43", "en_US", "2043-03-14", Problem::none},
    // A four-digit first number is the year in every locale.
    {"1990/3/14", "en_US", "1990-03-14", Problem::none},
    {"1990/3/14", "zh_CN", "1990-03-14", Problem::none},
    {"1990 3 14", "zh_CN", "1990-03-14", Problem::none},
    {"90/3/14", "zh_CN", "1990-03-14", Problem::none},
    {"1990年3月14日", "zh_CN", "1990-03-14", Problem::none},
    {"1990 年 3 月 14", "en_US", "1990-03-14", Problem::none},
    {"１９９０－０３－１４", "zh_CN", "1990-03-14", Problem::none},
    // The locale decides which of two small numbers is the month.
    {"4/3/2024", "en_US", "2024-04-03", Problem::none},
    {"4/3/2024", "en_GB", "2024-03-04", Problem::none},
    {"14.3.1990", "de_DE", "1990-03-14", Problem::none},
    {"14/3/1990", "en_US", "", Problem::notADate},
    {"2023-02-29", "en_US", "", Problem::notADate},
    {"2024-13-01", "zh_CN", "", Problem::notADate},
    {"0000-01-01", "en_US", "", Problem::notADate},
    {"3/14/199", "en_US", "", Problem::notADate},
    {"3/144/1990", "en_US", "", Problem::notADate},
    {"12345-01-01", "en_US", "", Problem::notADate},
    {"1990-03-14x", "en_US", "", Problem::notADate},
    {"1990--03-14", "en_US", "", Problem::notADate},
    {"tomorrow", "en_US", "", Problem::notADate},
    {"", "zh_CN", "", Problem::notADate},
    {"1899-12-31", "en_US", "", Problem::outOfRange},
    {"2100-01-02", "zh_CN", "", Problem::outOfRange},
    {"2100-01-01", "en_US", "2100-01-01", Problem::none},
};

TEST(TypedDate, ReadsIsoTheLocalesShortFormAndChineseAndNamesWhatIsWrong) {
    // Two-digit years are placed around this day: 2024 - 80 = 1944 and 2024 + 19 = 2043, so "44"
    // is read as 1944 but "43" as 2043. With the real date here those two rows would change their
    // century as years pass.
    const CivilDate today(2024, 3, 1);
    for (const TypedCase& check : typedCases) {
        // The locale names are plain ASCII, so Latin-1 is enough for them, but the text would be
        // garbled by it.
        const TypedDate typed = readTypedDate(QString::fromUtf8(check.text),
                                              QLocale(QString::fromLatin1(check.locale)), today);
        EXPECT_EQ(typed.problem, check.problem) << check.text << " in " << check.locale;
        // A missing date is turned into the empty text that the table uses for it, so both
        // outcomes are compared in one line.
        EXPECT_EQ(typed.date ? typed.date->toIso() : "", check.date)
            << check.text << " in " << check.locale;
    }
}

TEST(TypedDate, AsksForTheLocalesOwnOrderInBothLanguages) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // The year goes last or first by locale, and the two English locales differ in the order of
    // day and month: "4/3/2024" is 3 April in one and 4 March in the other.
    EXPECT_EQ(typedDatePattern(english), "M/D/YYYY");
    EXPECT_EQ(typedDatePattern(chinese), "YYYY/M/D");
    EXPECT_EQ(typedDatePattern(QLocale(QLocale::English, QLocale::UnitedKingdom)), "D/M/YYYY");

    const AppLocalizationsEn en;
    const AppLocalizationsZhCn zh;
    // The first argument decides the language of the sentence and the last one the order of the
    // date in it. The ISO form is offered in both languages because it is read in any locale of
    // the table.
    EXPECT_EQ(typedDateMessage(en, Problem::notADate, english),
              "Enter a date as YYYY-MM-DD or M/D/YYYY");
    EXPECT_EQ(typedDateMessage(zh, Problem::notADate, chinese),
              "请按 YYYY-MM-DD 或 YYYY/M/D 的格式填写日期");
    // The limits are written in ISO form whatever the locale, and both are inclusive in the
    // sentence: the table takes 2100-01-01 and refuses 2100-01-02.
    EXPECT_EQ(typedDateMessage(en, Problem::outOfRange, english),
              "Enter a date from 1900-01-01 to 2100-01-01");
    EXPECT_EQ(typedDateMessage(zh, Problem::outOfRange, chinese),
              "请填写 1900-01-01 到 2100-01-01 之间的日期");
}

} // namespace
} // namespace norva
