#pragma once

#include "days/civil_date.h"
#include "days/event.h"
#include "days/json.h"
#include "l10n/app_localizations.h"

#include <optional>
#include <string>
#include <vector>

namespace norva::cli {

// The day a desktop bar shows: the nearest one still ahead (a countdown or
// an anniversary's next date), today's included.
struct StatusLine {
    std::optional<Event> day{};
    std::optional<CivilDate> date{};
    int daysLeft = 0;
    // "Mum's birthday · 12 days left", or that there is none.
    std::string text{};
};

StatusLine statusLine(const AppLocalizations& texts, const std::vector<Event>& days,
                      const CivilDate& today);

// The line as the custom modules of waybar and polybar read it: "text",
// "tooltip" and "class", with the day's own members beside them.
Json statusJson(const StatusLine& status);

} // namespace norva::cli
