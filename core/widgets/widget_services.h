#pragma once

#include "days/event.h"
#include "state/async_value.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <string>

namespace norva {

// "Show on widget" from a screen: keeps the day as the widget's when it is
// still there (a gone one leaves the choice as it was), waits for the
// publication and gives the snack bar's text in the screen's language.
// Never throws: a missing binding is logged and told as a failed update.
QCoro::Task<std::string> showOnWidgetAction(state::ProviderContainer& container, Event day,
                                            bool chinese);

// Ends once the widget has followed the changes made before the call.
QCoro::Task<void> widgetFollowsChange(state::ProviderContainer& container);

} // namespace norva
