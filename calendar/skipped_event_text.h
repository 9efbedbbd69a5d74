#pragma once

#include "ics_import.h"
#include "l10n/app_localizations.h"

#include <string>

namespace norva {

// "Meeting — not an all-day event", in the shown language.
std::string skippedEventText(const AppLocalizations& texts, const SkippedEvent& skipped);

} // namespace norva
