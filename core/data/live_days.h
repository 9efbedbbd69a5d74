#pragma once

#include "days/event.h"

#include <SQLiteCpp/Database.h>
#include <vector>

namespace norva {

// Every stored day that is not soft-deleted, in table order: the home
// screen's whole list, read on the screen's own thread, so each row costs
// only what building its day needs. Each row goes through eventFromRow, with
// its errors; the first row that cannot be read fails the whole read.
std::vector<Event> readLiveDays(SQLite::Database& connection);

} // namespace norva
