#pragma once

#include "l10n/app_localizations.h"

#include <string>

namespace norva {

// The line a restore's preview adds when the file's appearance and language
// will replace this device's, in the shown language.
std::string restoredSettingsText(const AppLocalizations& texts);

} // namespace norva
