#pragma once

#include "card_model.h"

namespace norva::mini::win32 {

// Whether the user's apps use dark colours (the personalisation setting),
// whether the user's UI language is English, and today's local date.
SystemFacts currentSystemFacts();

bool userInterfaceIsEnglish();

} // namespace norva::mini::win32
