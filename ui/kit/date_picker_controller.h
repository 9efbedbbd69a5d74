#pragma once

#include "screens/common/screen_controller.h"

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace norva {

// What the date picker shows: the highlighted day within the pickable
// range, its month as six weeks from the shown language's first weekday
// with today marked, and the year and month grids that jump there. Every
// move keeps to the range.
class CivilDate;

class DatePickerController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // YYYY-MM-DD of the highlighted day.
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    Q_PROPERTY(int year READ year NOTIFY changed)
    // 1 to 12.
    Q_PROPERTY(int month READ month NOTIFY changed)
    Q_PROPERTY(View view READ view NOTIFY changed)
    // "Friday, 1 January 2100" / "2100年1月1日 星期五".
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed)
    // "January 2100" / "2100年1月".
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY changed)
    // The short weekday names in the order the grid's columns show them.
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames NOTIFY changed)
    // 42 maps of "iso", "day", "inMonth", "today", "pickable" and "chosen".
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    // The years the year grid shows, and today's among them.
    Q_PROPERTY(int firstYear READ firstYear CONSTANT)
    Q_PROPERTY(int lastYear READ lastYear CONSTANT)
    Q_PROPERTY(int thisYear READ thisYear NOTIFY changed)
    // Maps of "month" (1 to 12), "name", "current", "chosen" and "pickable"
    // of the shown year.
    Q_PROPERTY(QVariantList months READ months NOTIFY changed)

public:
    // The day grid, the grid of years, and the months of the chosen year.
    enum class View { Days, Years, Months };
    Q_ENUM(View)

    // Made by QML without a context, it takes its engine's.
    explicit DatePickerController(const ScreenContext* context = nullptr,
                                  QObject* parent = nullptr);

    QString selected() const { return m_selected.toString(Qt::ISODate); }
    int year() const { return m_selected.year(); }
    int month() const { return m_selected.month(); }
    View view() const { return m_view; }
    QString selectionText() const;
    QString monthTitle() const;
    QStringList weekdayNames() const;
    QVariantList cells() const;
    int firstYear() const;
    int lastYear() const;
    int thisYear() const;
    QVariantList months() const;

    // Highlights the date (YYYY-MM-DD) on the day grid; anything else
    // highlights today.
    Q_INVOKABLE void openOn(const QString& iso);
    // Highlights the date, or the nearer end of the range beyond it.
    Q_INVOKABLE void select(const QString& iso);
    Q_INVOKABLE void moveDays(int days);
    Q_INVOKABLE void moveMonths(int months);
    Q_INVOKABLE void toMonthStart();
    Q_INVOKABLE void toMonthEnd();
    Q_INVOKABLE void showToday();
    // From the day grid to the years, and from the years or months back.
    Q_INVOKABLE void toggleYears();
    // The year, on the same month and day where it has them; then its
    // months.
    Q_INVOKABLE void chooseYear(int year);
    // The month of the shown year; then its days.
    Q_INVOKABLE void chooseMonth(int month);

signals:
    void changed();

private:
    void start() override;
    void show(const CivilDate& date, View view);
    CivilDate selectedDate() const;

    // A QDate, which moc reads, rather than the CivilDate the rules take:
    // moc fails on the standard headers the latter brings in first.
    QDate m_selected{2000, 1, 1};
    View m_view = View::Days;
};

} // namespace norva
