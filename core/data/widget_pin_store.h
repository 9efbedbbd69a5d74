#pragma once

#include "data/database.h"
#include "days/repositories.h"

namespace norva {

// The widget's chosen day in widget_pins row 1. It does not check that the
// day exists: the widget bridge does, before choosing and when reading.
class SqliteWidgetPinStore final : public WidgetPinStore {
public:
    explicit SqliteWidgetPinStore(NorvaDatabase& database)
        : m_database(database) {}

    std::optional<std::string> selectedEventId() override;
    void selectEvent(const std::string& clientId) override;

private:
    NorvaDatabase& m_database;
};

} // namespace norva
