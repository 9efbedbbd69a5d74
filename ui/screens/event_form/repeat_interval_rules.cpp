/*
 * Reads typed repeat intervals and derives steps and the preview date from them.
 * parsedRepeatInterval() is the gate: stepping and the preview both start from its result, so they
 * agree on which text is valid. Caps depend on the unit and come from the anniversary interval
 * functions, and values with no answer come back as empty optionals, not exceptions.
 */
#include "screens/event_form/repeat_interval_rules.h"

#include "days/anniversary_interval.h"
#include "days/date_math.h"
#include "days/errors.h"
#include "days/lunar_calendar.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cstdint>

namespace norva {

namespace {

// Longer runs of digits are far above every cap; they are refused before
// they could overflow.
constexpr std::size_t longestInterval = 9;

} // namespace

std::optional<int> parsedRepeatInterval(std::string_view text, AnniversaryFreq unit) {
    // The length test runs before any arithmetic. Leading zeros are digits too, so "007" reads as
    // 7, but they count towards the nine characters.
    if (text.empty() || text.size() > longestInterval ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    for (const char digit : text) {
        // Each digit shifts the earlier ones up: "12" goes from 0 to 1 to 12. Nine digits reach at
        // most 999,999,999, which also fits the int returned below.
        number = number * 10 + (digit - '0');
    }
    try {
        return static_cast<int>(checkedAnniversaryInterval(unit, number));
    } catch (const InvalidArgument&) {
        return std::nullopt;
    }
}

std::string repeatIntervalMessage(const AppLocalizations& texts, AnniversaryFreq unit) {
    const std::string cap = std::to_string(maxAnniversaryInterval(unit));
    return texts.pick("Enter a whole number from 1 to " + cap, "请输入 1 到 " + cap + " 的整数");
}

std::optional<int> steppedRepeatInterval(std::string_view text, AnniversaryFreq unit, int step) {
    const std::optional<int> interval = parsedRepeatInterval(text, unit);
    if (!interval) {
        return std::nullopt;
    }
    const int next = *interval + step;
    // Both ends are tested whatever the step's sign, so a step of more than one cannot jump past
    // the range either.
    if (next < 1 || next > maxAnniversaryInterval(unit)) {
        return std::nullopt;
    }
    return next;
}

std::optional<CivilDate> repeatPreviewDate(bool repeatOn, AnniversaryFreq unit,
                                           std::string_view intervalText, const CivilDate& anchor,
                                           const CivilDate& today,
                                           const std::optional<LunarDate>& lunar) {
    // This comes before the interval is parsed, so invalid interval text does not hide the date of
    // a day that does not repeat.
    if (!repeatOn) {
        return anchor;
    }
    const std::optional<int> interval = parsedRepeatInterval(intervalText, unit);
    if (!interval) {
        return std::nullopt;
    }
    try {
        // A day is equally long in both calendars, so a lunar date repeating by days is counted
        // from its Gregorian anchor; only months and years need lunar arithmetic.
        if (lunar && unit != AnniversaryFreq::day) {
            return LunarCalendar::nextOccurrence(*lunar, unit, *interval, today);
        }
        return GregorianDateMath::nextAnniversary(unit, *interval, anchor, today);
    } catch (const InvalidArgument&) {
        // The next occurrence would lie after the last date there is.
        return std::nullopt;
    }
}

} // namespace norva
