#pragma once

#include "card_model.h"

#include <optional>

namespace norva::mini::win32 {

// Whether the user's apps use dark colours (the personalisation setting),
// whether the user's UI language is English, and today's local date.
SystemFacts currentSystemFacts();

bool userInterfaceIsEnglish();

// The personalisation setting for apps; none when it cannot be read.
std::optional<bool> appsUseDarkTheme();

} // namespace norva::mini::win32
