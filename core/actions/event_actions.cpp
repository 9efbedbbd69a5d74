#include "actions/event_actions.h"

#include "services/providers.h"
#include "widgets/bridge.h"
#include "widgets/widget_services.h"

#include <chrono>

namespace norva {

namespace {

Instant nowUtc() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

// The widget may show the day that just changed or went: the change ends
// once the widget has followed it.
QCoro::Task<void> afterDayListChange(state::ProviderContainer& container) {
    container.invalidate(eventsProvider);
    co_await widgetFollowsChange(container);
}

} // namespace

QCoro::Task<void> upsertEvent(state::ProviderContainer& container, Event day) {
    container.read(eventRepositoryProvider)->upsert(day);
    co_await afterDayListChange(container);
}

QCoro::Task<void> togglePinned(state::ProviderContainer& container, Event day) {
    const EventEdit edit{.pinned = !day.pinned(), .updatedAt = nowUtc(), .dirty = true};
    Event toggled = day.edited(edit);
    co_await upsertEvent(container, std::move(toggled));
}

QCoro::Task<void> deleteDayNow(state::ProviderContainer& container, std::string clientId) {
    container.read(eventRepositoryProvider)->softDelete(clientId, nowUtc());
    co_await afterDayListChange(container);
}

} // namespace norva
