#pragma once

#include "days/event.h"
#include "state/async_value.h"
#include "state/provider_container.h"
#include "widgets/bridge.h"

#include <QCoroTask>
#include <string>
#include <vector>

namespace norva {

// The widget as the screens reach it: the container's bridge, host and
// settings, offline while the sync status is, and a new choice shown by
// reading the widget selection again.
WidgetServices widgetServicesFrom(state::ProviderContainer& container);

// The day list's state as the widget publishing tells them apart.
DayListState dayListStateOf(const state::AsyncValue<std::vector<Event>>& list);

// "Show on widget" from a screen: shows the day and gives the snack bar's
// text in the screen's language. Never throws: a missing binding is logged
// and told as a failed update.
QCoro::Task<std::string> showOnWidgetAction(state::ProviderContainer& container, Event day,
                                            bool chinese);

} // namespace norva
