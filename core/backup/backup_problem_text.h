#pragma once

#include "l10n/app_localizations.h"

#include <exception>
#include <string>

namespace norva {

// Why a chosen file was not read, in the shown language: a backup or a
// calendar refused by its reader, or a file too large or unreadable.
std::string fileProblemText(const AppLocalizations& texts, const std::exception& error);

} // namespace norva
