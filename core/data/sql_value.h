#pragma once

#include "days/instant.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace norva {

// One value of a column as SQLite holds it: NULL, an integer, a real or a
// text. Every value reaches a statement as a bound parameter of this type.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct ColumnValue {
    std::string_view column;
    SqlValue value;
};

SqlValue sqlNull();
SqlValue sqlText(std::optional<std::string> text);
SqlValue sqlInteger(std::optional<std::int64_t> number);
SqlValue sqlBool(bool value);
// Instants are stored as whole seconds since 1970; the fraction is dropped.
SqlValue sqlInstant(std::optional<Instant> instant);

std::int64_t toStoredSeconds(Instant instant);
// Throws FormatError for a count of seconds that no instant can hold.
Instant fromStoredSeconds(std::int64_t seconds);

// Binds `values` to the statement's parameters 1, 2, …
void bindAll(SQLite::Statement& statement, const std::vector<SqlValue>& values);
void bindAll(SQLite::Statement& statement, const std::vector<ColumnValue>& columns);

// What a column of the current row holds, whatever its declared type.
SqlValue columnValue(const SQLite::Column& column);

std::optional<std::string> optionalText(const SQLite::Column& column);
std::optional<Instant> optionalInstant(const SQLite::Column& column);

} // namespace norva
