#pragma once

#include "data/tables.h"
#include "days/category.h"
#include "days/event.h"
#include "days/json.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace norva {

// The themes and reminders of stored days, parsed; a list of days repeats a
// few texts (the cover presets), so the first distinct ones are kept and
// copied instead of parsed again.
class StoredMaps {
public:
    // A JSON object gives its members, any other JSON value an empty map;
    // throws FormatError for text that is not JSON.
    Json parsed(const std::string& text);

private:
    static constexpr std::size_t capacity = 16;
    std::vector<std::pair<std::string, Json>> m_parsed;
};

// Reads a stored day through the same parsers and validating constructor as
// every other source, so a row that breaks a rule fails instead of making an
// inconsistent day. Throws the first failing step's error.
Event eventFromRow(EventRow row);
// The same, for one row of many: `maps` is shared by the rows of one read.
Event eventFromRow(EventRow row, StoredMaps& maps);

Category categoryFromRow(const CategoryRow& row);

// Every column but created_at, for an insert-or-update that replaces the row.
EventsCompanion eventCompanion(const Event& day, bool dirty);
CategoriesCompanion categoryCompanion(const Category& category, bool dirty);

// The companion's columns, in its order, bound straight to a statement's
// parameters 1, 2, …: for the writes made thousands of times, such as a
// page of received days.
// Gives the number of parameters bound.
int bindEventColumns(SQLite::Statement& statement, const Event& day, bool dirty);
int bindCategoryColumns(SQLite::Statement& statement, const Category& category, bool dirty);

} // namespace norva
