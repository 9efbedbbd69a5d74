/*
 * Holds one highlighted day and one view, and computes the texts, cells and months from them at
 * each read. The moves work out a date and pass it to show(), which clamps it, stores it with the
 * view and emits changed. The shown month has no state of its own: it is the highlighted day's
 * month, so paging through months moves the highlight too. A change of the language or of today's
 * date emits the same signal, so QML reads every notifying property again.
 */
#include "kit/date_picker_controller.h"

#include "days/civil_date.h"
#include "days/errors.h"
#include "kit/calendar_month.h"
#include "l10n/app_localizations.h"
#include "shell/current_date.h"
#include "shell/shown_language.h"

#include <QDate>
#include <QVariantMap>
#include <algorithm>

namespace norva {

namespace {

QDate qDateOf(const CivilDate& date) {
    return QDate(date.year(), date.month(), date.day());
}

// The same day in another year and month, or that month's last day.
CivilDate sameDayIn(const CivilDate& date, int year, int month) {
    // The day is cut to the month's length before the CivilDate is built: 31 January taken to
    // February 2023 becomes min(31, 28) = 28. The range is applied afterwards, so the result can
    // still land in another month at the range's ends.
    const int days = QDate(year, month, 1).daysInMonth();
    return clampedToPickable(CivilDate(year, month, std::min(date.day(), days)));
}

} // namespace

DatePickerController::DatePickerController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

CivilDate DatePickerController::selectedDate() const {
    return CivilDate(m_selected.year(), m_selected.month(), m_selected.day());
}

void DatePickerController::start() {
    // Signal to signal: nothing is cached here, so passing the change on is enough to refresh the
    // texts and the today marks. The highlighted day stays where it is when today changes.
    connect(&context().language, &ShownLanguage::changed, this, &DatePickerController::changed);
    connect(&context().currentDate, &CurrentDate::todayChanged, this,
            &DatePickerController::changed);
    // Stored directly rather than through show(), so starting emits no changed.
    m_selected = qDateOf(clampedToPickable(today()));
}

QString DatePickerController::selectionText() const {
    const bool chinese = texts().isChinese();
    return calendarLocale(chinese).toString(m_selected, chinese
                                                            ? QStringLiteral("yyyy年M月d日 dddd")
                                                            : QStringLiteral("dddd, d MMMM yyyy"));
}

QString DatePickerController::monthTitle() const {
    if (texts().isChinese()) {
        // A plain %1 does not group digits, so the year 2100 does not come out as "2,100".
        return QStringLiteral("%1年%2月").arg(m_selected.year()).arg(m_selected.month());
    }
    return calendarLocale(false).standaloneMonthName(m_selected.month()) + QLatin1Char(' ') +
           QString::number(m_selected.year());
}

QStringList DatePickerController::weekdayNames() const {
    const QLocale locale = calendarLocale(texts().isChinese());
    QStringList names;
    for (const Qt::DayOfWeek day : weekdaysFrom(firstDayOfWeek(locale))) {
        names.push_back(locale.standaloneDayName(day, QLocale::ShortFormat));
    }
    return names;
}

QVariantList DatePickerController::cells() const {
    // The same first weekday as in weekdayNames(), or the names would head the wrong columns.
    const Qt::DayOfWeek first = firstDayOfWeek(calendarLocale(texts().isChinese()));
    QVariantList shown;
    for (const CalendarCell& cell :
         monthCells(m_selected.year(), m_selected.month(), first, today())) {
        shown.push_back(QVariantMap{{"iso", QString::fromStdString(cell.date.toIso())},
                                    {"day", cell.date.day()},
                                    {"inMonth", cell.inMonth},
                                    {"today", cell.today},
                                    {"pickable", cell.pickable},
                                    {"chosen", cell.date == selectedDate()}});
    }
    return shown;
}

int DatePickerController::firstYear() const {
    return firstPickableDate().year();
}

int DatePickerController::lastYear() const {
    return lastPickableDate().year();
}

int DatePickerController::thisYear() const {
    return today().year();
}

QVariantList DatePickerController::months() const {
    const QLocale locale = calendarLocale(texts().isChinese());
    const CivilDate now = today();
    const int year = m_selected.year();
    QVariantList shown;
    for (int month = 1; month <= 12; ++month) {
        const CivilDate first(year, month, 1);
        // "chosen" can compare the month alone because the grid is always of the highlighted day's
        // year, while "current" needs the year as well. A month is pickable when any part of it
        // lies in the range: if the range began on 15 March, March would count, as its 31st is not
        // before the 15th.
        shown.push_back(QVariantMap{
            {"month", month},
            {"name", locale.standaloneMonthName(month, QLocale::ShortFormat)},
            {"current", year == now.year() && month == now.month()},
            {"chosen", month == m_selected.month()},
            {"pickable", !lastOfMonth(first).isBefore(firstPickableDate()) &&
                             !first.isAfter(lastPickableDate())},
        });
    }
    return shown;
}

// The moves all end here, which keeps m_selected within the range whatever date they give. It
// emits changed even when the day and view stay the same.
void DatePickerController::show(const CivilDate& date, View view) {
    m_selected = qDateOf(clampedToPickable(date));
    m_view = view;
    emit changed();
}

void DatePickerController::openOn(const QString& iso) {
    try {
        // parse throws before show() is entered, so a failed parse has changed nothing when the
        // handlers fall back to today.
        show(CivilDate::parse(iso.toStdString()), View::Days);
    } catch (const FormatError&) {
        show(today(), View::Days);
    } catch (const InvalidArgument&) {
        show(today(), View::Days);
    }
}

void DatePickerController::select(const QString& iso) {
    try {
        // Unlike openOn, unreadable text leaves the highlighted day as it is and emits nothing; a
        // readable date outside the range is clamped by show().
        show(CivilDate::parse(iso.toStdString()), m_view);
    } catch (const FormatError& error) {
        qWarning("The date picker was given no date: %s", error.what());
    } catch (const InvalidArgument& error) {
        qWarning("The date picker was given no date: %s", error.what());
    }
}

void DatePickerController::moveDays(int days) {
    // The sum is made in 64 bits, so that a very large step cannot overflow an int, and is clamped
    // before it becomes a date again. A step of 2147483647 days simply ends on the last pickable
    // date.
    const std::int64_t moved =
        std::clamp<std::int64_t>(std::int64_t{selectedDate().dayNumber()} + days,
                                 firstPickableDate().dayNumber(), lastPickableDate().dayNumber());
    show(CivilDate::fromDayNumber(moved), m_view);
}

void DatePickerController::moveMonths(int months) {
    // The original day is not remembered: from 31 January 2023, one month on gives 28 February,
    // and one more gives 28 March.
    show(monthsAway(selectedDate(), months), m_view);
}

void DatePickerController::toMonthStart() {
    show(CivilDate(m_selected.year(), m_selected.month(), 1), m_view);
}

void DatePickerController::toMonthEnd() {
    show(lastOfMonth(selectedDate()), m_view);
}

void DatePickerController::showToday() {
    show(today(), View::Days);
}

void DatePickerController::toggleYears() {
    // Years and Months both lead back to Days; only Days leads to Years.
    show(selectedDate(), m_view == View::Days ? View::Years : View::Days);
}

void DatePickerController::chooseYear(int year) {
    // Clamping the year alone is not enough when the range starts or ends within a year, so
    // sameDayIn clamps the whole date as well.
    const int shown = std::clamp(year, firstPickableDate().year(), lastPickableDate().year());
    show(sameDayIn(selectedDate(), shown, m_selected.month()), View::Months);
}

void DatePickerController::chooseMonth(int month) {
    // An unclamped 13 would make an invalid QDate, whose daysInMonth() is 0, and so day 0;
    // clamped, it gives December.
    show(sameDayIn(selectedDate(), m_selected.year(), std::clamp(month, 1, 12)), View::Days);
}

} // namespace norva
