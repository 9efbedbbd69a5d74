/*
 * Carries out a tile's buttons: each function looks the id up in the model and starts an
 * asynchronous action on the day it finds, without waiting for it.
 */
#include "screens/common/day_tile_actions.h"

#include "actions/event_actions.h"
#include "widgets/widget_services.h"

#include <QCoroTask>
#include <exception>
#include <utility>

namespace norva {

namespace {

// Takes the day by value because the list may be replaced while the coroutine is suspended. The
// caller drops the task, so a failure has to be caught here to be noticed.
QCoro::Task<void> togglePinnedLogged(state::ProviderContainer& container, Event day) {
    try {
        co_await togglePinned(container, std::move(day));
    } catch (const std::exception& error) {
        qWarning("Pinning the day failed: %s", error.what());
    }
}

} // namespace

void togglePinOfTile(state::ProviderContainer& container, const DayTileModel& tiles,
                     const QString& clientId) {
    if (const Event* day = tiles.find(clientId.toStdString())) {
        togglePinnedLogged(container, *day);
    }
}

void showTileOnWidget(state::ProviderContainer& container, const DayTileModel& tiles,
                      const QString& clientId, bool chinese, QObject* screen,
                      std::function<void(const QString&)> tell) {
    if (const Event* day = tiles.find(clientId.toStdString())) {
        // The callback owns tell, since this function returns before the message arrives.
        QCoro::connect(showOnWidgetAction(container, *day, chinese), screen,
                       [tell = std::move(tell)](const std::string& message) {
                           tell(QString::fromStdString(message));
                       });
    }
}

} // namespace norva
