#pragma once

#include "days/event.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <string>

namespace norva {

// The day actions every screen shares. A repository failure ends an action
// before the reload and reaches the caller.

// Saves through the day repository (queued for sync), reloads the day list,
// then refreshes the widget selection and waits for it.
QCoro::Task<void> upsertEvent(state::ProviderContainer& container, Event day);

// Saves a copy with pinned inverted, updated now and marked for sync.
QCoro::Task<void> togglePinned(state::ProviderContainer& container, Event day);

// Soft-deletes the day now, reloads the day list and refreshes the widget
// selection. Asking first is the screen's part.
QCoro::Task<void> deleteDayNow(state::ProviderContainer& container, std::string clientId);

} // namespace norva
