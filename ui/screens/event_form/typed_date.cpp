/*
 * Turns what the user typed as a date into a CivilDate, or into the reason there is none, and
 * words the format hint and the error line. readTypedDate tries the form with the signs 年, 月 and 日
 * first, then three separated numbers, and both ways end in dateOf, which checks the result. The
 * order of the three numbers comes from shortFormOrder unless the first has four digits.
 * typedDatePattern uses the same order, so the form the user is asked for is one the reader takes.
 */
#include "screens/event_form/typed_date.h"

#include "days/errors.h"
#include "kit/calendar_month.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>
#include <QString>
#include <array>

namespace norva {

namespace {

enum class Field { year, month, day };
using FieldOrder = std::array<Field, 3>;

// The order of the fields in the locale's short date format ("M/d/yy").
FieldOrder shortFormOrder(const QLocale& locale) {
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    // What counts is where each letter first stands, not how often it is repeated or what
    // separates the fields. "yyyy/M/d" gives the places 0, 5 and 7, so the year leads; "dd.MM.yy"
    // has the day at 0 and the month at 3, so the day leads.
    if (year < month && month < day) {
        return {Field::year, Field::month, Field::day};
    }
    if (day < month) {
        return {Field::day, Field::month, Field::year};
    }
    return {Field::month, Field::day, Field::year};
}

// Two digits land in the hundred years that begin 80 years before today's. With today in 2030,
// earliest is 1950 and century 1900: "50" stays 1950, while "49" would be 1949 and so becomes
// 2049. Other lengths are taken as written.
int fullYear(const QString& digits, const CivilDate& today) {
    const int year = digits.toInt();
    if (digits.size() != 2) {
        return year;
    }
    const int earliest = today.year() - 80;
    const int century = earliest - earliest % 100;
    return century + year < earliest ? century + 100 + year : century + year;
}

TypedDate dateOf(int year, int month, int day) {
    try {
        const CivilDate date(year, month, day);
        // Clamping leaves a date inside the pickable range as it is, so a changed one lay outside.
        if (clampedToPickable(date) != date) {
            return {std::nullopt, TypedDateProblem::outOfRange};
        }
        return {date, TypedDateProblem::none};
    } catch (const InvalidArgument&) {
        return {std::nullopt, TypedDateProblem::notADate};
    }
}

} // namespace

TypedDate readTypedDate(QStringView text, const QLocale& locale, const CivilDate& today) {
    // Compatibility normalisation turns wide digits and signs into ASCII.
    const QString typed = text.toString().normalized(QString::NormalizationForm_KC).trimmed();

    // The signs name the fields, so the locale plays no part here. The last sign may be left out.
    static const QRegularExpression chinese(
        QStringLiteral("^(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*日?$"));
    if (const QRegularExpressionMatch match = chinese.match(typed); match.hasMatch()) {
        return dateOf(match.captured(1).toInt(), match.captured(2).toInt(),
                      match.captured(3).toInt());
    }

    // The two separators may differ. At most four digits a number also keeps toInt from
    // overflowing.
    static const QRegularExpression numbers(
        QStringLiteral("^(\\d{1,4})\\s*[-/.\\s]\\s*(\\d{1,2})\\s*[-/.\\s]\\s*(\\d{1,4})$"));
    const QRegularExpressionMatch match = numbers.match(typed);
    if (!match.hasMatch()) {
        return {std::nullopt, TypedDateProblem::notADate};
    }
    // Four digits can be neither a month nor a day, so they override the locale: "2024-3-5" is
    // year first in English too.
    const FieldOrder order = match.captured(1).size() == 4
                                 ? FieldOrder{Field::year, Field::month, Field::day}
                                 : shortFormOrder(locale);
    int year = 0;
    int month = 0;
    int day = 0;
    for (int index = 0; index < 3; ++index) {
        const QString digits = match.captured(index + 1);
        switch (order[index]) {
        case Field::year:
            // Only the year may have more than two digits, and it has two or four.
            if (digits.size() != 2 && digits.size() != 4) {
                return {std::nullopt, TypedDateProblem::notADate};
            }
            year = fullYear(digits, today);
            break;
        case Field::month:
            month = digits.toInt();
            break;
        case Field::day:
            day = digits.toInt();
            break;
        }
        // The expression allows four digits in the first and last number because either may be the
        // year. A month or day that long, as in "123/4/2024", is turned down here.
        if (order[index] != Field::year && digits.size() > 2) {
            return {std::nullopt, TypedDateProblem::notADate};
        }
    }
    return dateOf(year, month, day);
}

std::string typedDatePattern(const QLocale& locale) {
    std::string pattern;
    for (const Field field : shortFormOrder(locale)) {
        if (!pattern.empty()) {
            pattern += '/';
        }
        pattern += field == Field::year ? "YYYY" : field == Field::month ? "M" : "D";
    }
    return pattern;
}

std::string typedDateMessage(const AppLocalizations& texts, TypedDateProblem problem,
                             const QLocale& locale) {
    if (problem == TypedDateProblem::outOfRange) {
        const std::string first = firstPickableDate().toIso();
        const std::string last = lastPickableDate().toIso();
        return texts.pick("Enter a date from " + first + " to " + last,
                          "请填写 " + first + " 到 " + last + " 之间的日期");
    }
    // Whatever is not outOfRange ends here, none included, so the caller has to check for a
    // problem first.
    const std::string pattern = typedDatePattern(locale);
    return texts.pick("Enter a date as YYYY-MM-DD or " + pattern,
                      "请按 YYYY-MM-DD 或 " + pattern + " 的格式填写日期");
}

} // namespace norva
