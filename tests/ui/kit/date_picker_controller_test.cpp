/*
 * Drives the date picker's controller by direct calls and reads back what it offers a view: day
 * cells, month and year choices, titles and the chosen day as ISO text. A window supplies the
 * service container, the screen context adds a fixed today and a language to it, and the picker
 * reads both. The tests open the picker on a day, step between the day, year and month views, and
 * check how a day is fitted to a month or to the allowed range.
 */
#include "kit/date_picker_controller.h"
#include "l10n/app_localizations.h"
#include "support/app_qml_window.h"
#include "support/fixed_screen_context.h"

#include <gtest/gtest.h>

#include <QVariantMap>
#include <algorithm>
#include <memory>

namespace norva {
namespace {

using View = DatePickerController::View;

// The picker's controller on a fixed today, Friday 2024-03-01.
class DatePickerControllerTest : public ::testing::Test {
protected:
    // Gives an empty map when the grid has no cell for the date, and each flag read from that map
    // is false.
    QVariantMap cellOf(const DatePickerController& picker, const QString& iso) {
        for (const QVariant& cell : picker.cells()) {
            if (cell.toMap().value("iso").toString() == iso) {
                return cell.toMap();
            }
        }
        return {};
    }

    void showChinese() { screens.showTexts(std::make_unique<AppLocalizationsZhCn>()); }

    // The order matters: the screen context takes the window's container and the picker takes the
    // context, so each is built after what it uses and destroyed before it.
    testing::AppQmlWindow window{false, Brightness::light};
    testing::FixedScreenContext screens{window.services().container(), CivilDate(2024, 3, 1)};
    DatePickerController picker{screens.get()};
};

TEST_F(DatePickerControllerTest, WeeksStartOnSundayInEnglishAndOnMondayInChinese) {
    picker.openOn("2024-03-20");
    EXPECT_EQ(picker.weekdayNames(),
              (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // 1 March 2024 is a Friday, so a grid starting on Sunday opens with 25 February and one
    // starting on Monday with the 26th.
    EXPECT_EQ(picker.cells().front().toMap().value("iso").toString(), "2024-02-25");
    EXPECT_EQ(picker.monthTitle(), "March 2024");
    EXPECT_EQ(picker.selectionText(), "Wednesday, 20 March 2024");

    // The picker is not reopened, so its texts and grid have to follow the language while it is in
    // use.
    showChinese();
    EXPECT_EQ(picker.weekdayNames().front(), "周一");
    EXPECT_EQ(picker.weekdayNames().back(), "周日");
    EXPECT_EQ(picker.cells().front().toMap().value("iso").toString(), "2024-02-26");
    EXPECT_EQ(picker.monthTitle(), "2024年3月");
    EXPECT_EQ(picker.selectionText(), "2024年3月20日 星期三");
}

TEST_F(DatePickerControllerTest, MarksTodayAndTheHighlightedDayApart) {
    picker.openOn("2024-03-20");
    EXPECT_TRUE(cellOf(picker, "2024-03-01").value("today").toBool());
    EXPECT_FALSE(cellOf(picker, "2024-03-01").value("chosen").toBool());
    EXPECT_TRUE(cellOf(picker, "2024-03-20").value("chosen").toBool());
    EXPECT_FALSE(cellOf(picker, "2024-03-20").value("today").toBool());
    EXPECT_FALSE(cellOf(picker, "2024-02-29").value("inMonth").toBool());

    // Midnight passes under an open picker: the mark moves from the 1st to the 2nd without another
    // openOn().
    screens.moveTo(CivilDate(2024, 3, 2));
    EXPECT_TRUE(cellOf(picker, "2024-03-02").value("today").toBool());
    EXPECT_FALSE(cellOf(picker, "2024-03-01").value("today").toBool());
}

TEST_F(DatePickerControllerTest, ABirthdayDecadesBackIsAYearAndAMonthAway) {
    picker.openOn("2024-03-31");
    picker.toggleYears();
    ASSERT_EQ(picker.view(), View::Years);
    EXPECT_EQ(picker.firstYear(), 1900);
    EXPECT_EQ(picker.lastYear(), 2100);
    EXPECT_EQ(picker.thisYear(), 2024);

    picker.chooseYear(1990);
    EXPECT_EQ(picker.view(), View::Months);
    EXPECT_EQ(picker.selected(), "1990-03-31");
    // The list counts from 0 and chooseMonth() from 1, so June is at(5) here and 6 below.
    EXPECT_EQ(picker.months().at(5).toMap().value("name").toString(), "Jun");
    picker.chooseMonth(6);
    EXPECT_EQ(picker.view(), View::Days);
    EXPECT_EQ(picker.selected(), "1990-06-30") << "June has no 31st";

    picker.showToday();
    EXPECT_EQ(picker.selected(), "2024-03-01");
}

TEST_F(DatePickerControllerTest, TheYearsAndMonthsKeepToTheRange) {
    picker.openOn("2024-02-29");
    // The range ends on 2100-01-01, so 29 February moved to 2100 falls back to that day and
    // January is the only month left to pick.
    picker.chooseYear(2100);
    EXPECT_EQ(picker.selected(), "2100-01-01");
    const QVariantList months = picker.months();
    EXPECT_TRUE(months.front().toMap().value("pickable").toBool());
    EXPECT_TRUE(std::none_of(months.begin() + 1, months.end(), [](const QVariant& month) {
        return month.toMap().value("pickable").toBool();
    }));
    picker.chooseMonth(5);
    EXPECT_EQ(picker.selected(), "2100-01-01");

    picker.chooseYear(1800);
    EXPECT_EQ(picker.selected(), "1900-01-01");
    picker.moveDays(-1);
    EXPECT_EQ(picker.selected(), "1900-01-01");
    picker.openOn("2099-12-31");
    // Seven days on would be 2100-01-07, past the end, so the move stops at the last day instead
    // of being dropped.
    picker.moveDays(7);
    EXPECT_EQ(picker.selected(), "2100-01-01");

    picker.openOn("not a date");
    EXPECT_EQ(picker.selected(), "2024-03-01");
    EXPECT_EQ(picker.view(), View::Days);
}

} // namespace
} // namespace norva
