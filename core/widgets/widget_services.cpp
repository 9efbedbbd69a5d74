/*
 * Links a screen's actions to the widget bridge and publisher held by the provider container; both
 * functions wait for the publication that answers their request.
 */
#include "widgets/widget_services.h"

#include "services/providers.h"
#include "sync/sync_status.h"
#include "widgets/bridge.h"
#include "widgets/publisher.h"

#include <QtGlobal>
#include <exception>
#include <utility>

namespace norva {

QCoro::Task<std::string> showOnWidgetAction(state::ProviderContainer& container, Event day,
                                            bool chinese) {
    const std::string clientId = day.clientId();
    // Starts as the error snapshot, so that an exception below still leaves the message something
    // to judge.
    WidgetSnapshot published = buildWidgetErrorSnapshot(nullptr);
    try {
        // When chooseDay answers false, the selection provider stays as it is, but a publication
        // is still asked for.
        if (container.read(widgetBridgeProvider)->chooseDay(clientId)) {
            container.invalidate(widgetSelectionProvider);
        }
        published = co_await container.read(widgetPublisherProvider)
                        ->published(WidgetPublisher::Reason::dayChosen);
    } catch (const std::exception& error) {
        // Only a fault of the program gets here; the user still hears it
        // failed.
        qCritical("Showing the day on the widget failed: %s", error.what());
    }
    co_return showOnWidgetMessage(published, clientId, chinese);
}

// Exceptions reach the awaiter here. With daysChanged, a snapshot equal to the last delivered one
// is not sent again.
QCoro::Task<void> widgetFollowsChange(state::ProviderContainer& container) {
    co_await container.read(widgetPublisherProvider)
        ->published(WidgetPublisher::Reason::daysChanged);
}

} // namespace norva
