#pragma once

#include "days/anniversary_freq.h"
#include "days/civil_date.h"
#include "days/lunar_date.h"

#include <optional>
#include <string>
#include <string_view>

namespace norva {

class AppLocalizations;

// The rules of the repeat editor of the day form, shared by the editor and
// the form's save.

// The interval the typed text means for the unit: a whole decimal number
// from 1 to the unit's cap. Empty text, anything but digits and numbers out
// of range give none.
std::optional<int> parsedRepeatInterval(std::string_view text, AnniversaryFreq unit);

// "Enter a whole number from 1 to <cap>" in the shown language.
std::string repeatIntervalMessage(const AppLocalizations& texts, AnniversaryFreq unit);

// The interval one step up or down from the text's, when the text is valid
// and the result stays within 1 to the cap; none otherwise.
std::optional<int> steppedRepeatInterval(std::string_view text, AnniversaryFreq unit, int step);

// The date the next-date line shows: the anchor itself without repeat, the
// next occurrence as of today with a valid interval, none with an invalid
// one. With a lunar date (whose Gregorian date is the anchor) years and
// months are lunar.
std::optional<CivilDate> repeatPreviewDate(bool repeatOn, AnniversaryFreq unit,
                                           std::string_view intervalText, const CivilDate& anchor,
                                           const CivilDate& today,
                                           const std::optional<LunarDate>& lunar = std::nullopt);

} // namespace norva
