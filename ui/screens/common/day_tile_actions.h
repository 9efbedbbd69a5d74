#pragma once

#include "screens/common/day_tile.h"

#include <QObject>
#include <QString>
#include <functional>

namespace norva {

namespace state {
class ProviderContainer;
}

// What a day tile's pin and widget buttons do, on every screen that lists
// day tiles. An id that is not among the tiles does nothing.

// Flips the day's pin through the shared day action; a failure is logged.
void togglePinOfTile(state::ProviderContainer& container, const DayTileModel& tiles,
                     const QString& clientId);

// Shows the day on the widget and hands `tell` the snack bar's text, only
// while `screen` still exists.
void showTileOnWidget(state::ProviderContainer& container, const DayTileModel& tiles,
                      const QString& clientId, bool chinese, QObject* screen,
                      std::function<void(const QString&)> tell);

} // namespace norva
