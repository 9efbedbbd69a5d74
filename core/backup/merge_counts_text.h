#pragma once

#include "backup/restore_preview.h"
#include "l10n/app_localizations.h"

#include <string>

namespace norva {

// "Days: 3 added, 1 changed (newer in the file), 2 kept (newer here),
// 4 unchanged", in the shown language; `what` leads the line.
std::string mergeCountsText(const AppLocalizations& texts, const std::string& what,
                            const MergeCounts& counts);

} // namespace norva
