/*
 * Reads and writes the chosen event's client id through one fixed row of widget_pins. Both methods
 * use the same row id, so a read finds what the last write stored.
 */
#include "data/widget_pin_store.h"

namespace norva {

namespace {

constexpr std::int64_t pinRow = 1;

} // namespace

std::optional<std::string> SqliteWidgetPinStore::selectedEventId() {
    // Stays empty when the callback does not run; a row whose column is NULL gives the same
    // result.
    std::optional<std::string> selected;
    m_database.query(
        selectAllSql<WidgetPinsTable>() + " WHERE id = ?", {pinRow},
        [&](const SQLite::Statement& s) { selected = readWidgetPinRow(s).eventClientId; });
    return selected;
}

void SqliteWidgetPinStore::selectEvent(const std::string& clientId) {
    WidgetPinsCompanion pin;
    pin.set("id", pinRow).set("event_client_id", clientId);
    m_database.insertOrUpdate(pin);
}

} // namespace norva
