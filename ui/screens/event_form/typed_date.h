#pragma once

#include "days/civil_date.h"

#include <QLocale>
#include <QStringView>
#include <optional>
#include <string>

namespace norva {

class AppLocalizations;

// The date the user types into the day form's date field.

// Why a typed text gives no date.
enum class TypedDateProblem { none, notADate, outOfRange };

struct TypedDate {
    // Set when the problem is none.
    std::optional<CivilDate> date;
    TypedDateProblem problem = TypedDateProblem::none;
};

// Reads YYYY-MM-DD, the locale's short form (M/D/YYYY in English, YYYY/M/D
// in Chinese; slashes, dots, dashes or spaces between the numbers) and
// YYYY年M月D日. A first number of four digits is always the year. A year of
// two digits is the one of the century that puts it at most 80 years
// before and 19 after today. Wide digits count as digits. A real date
// outside the pickable range is out of range; anything else that names no
// real date is not a date.
TypedDate readTypedDate(QStringView text, const QLocale& locale, const CivilDate& today);

// The locale's short form as the user is asked for it: "M/D/YYYY".
std::string typedDatePattern(const QLocale& locale);

// The error line for a problem other than none, in the shown language.
std::string typedDateMessage(const AppLocalizations& texts, TypedDateProblem problem,
                             const QLocale& locale);

} // namespace norva
