#pragma once

#include "data/tables.h"
#include "days/category.h"
#include "days/event.h"

namespace norva {

// Reads a stored day through the same parsers and validating constructor as
// every other source, so a row that breaks a rule fails instead of making an
// inconsistent day. Throws the first failing step's error.
Event eventFromRow(EventRow row);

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
