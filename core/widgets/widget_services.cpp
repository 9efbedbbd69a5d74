#include "widgets/widget_services.h"

#include "services/providers.h"
#include "sync/sync_status.h"

#include <QtGlobal>
#include <exception>
#include <utility>

namespace norva {

WidgetServices widgetServicesFrom(state::ProviderContainer& container) {
    return WidgetServices{
        .bridge = *container.read(widgetBridgeProvider),
        .host = *container.read(widgetHostProvider),
        .settings = container.read(settingsRepositoryProvider),
        .offline =
            [&container] {
                return container.read(syncControllerProvider)->view().kind == SyncViewKind::offline;
            },
        .selectionChanged = [&container] { container.invalidate(widgetSelectionProvider); },
    };
}

DayListState dayListStateOf(const state::AsyncValue<std::vector<Event>>& list) {
    switch (list.kind) {
    case state::AsyncKind::data:
        return DayListState::data;
    case state::AsyncKind::error:
        return DayListState::error;
    case state::AsyncKind::loading:
        break;
    }
    return DayListState::loading;
}

QCoro::Task<std::string> showOnWidgetAction(state::ProviderContainer& container, Event day,
                                            bool chinese) {
    const std::string clientId = day.clientId();
    WidgetSnapshot published = buildWidgetErrorSnapshot(nullptr);
    try {
        published = co_await showOnWidget(widgetServicesFrom(container), std::move(day));
    } catch (const std::exception& error) {
        // Only a missing binding gets here; the user still hears it failed.
        qCritical("Showing the day on the widget failed: %s", error.what());
    }
    co_return showOnWidgetMessage(published, clientId, chinese);
}

} // namespace norva
