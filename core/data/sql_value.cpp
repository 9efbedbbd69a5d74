/*
 * Moves values between C++ and SQLite: optionals become SqlValue, with NULL for an absent one,
 * lists of values are bound in order from parameter 1, and columns are read back by their stored
 * type. Times are kept as whole seconds since 1970.
 */
#include "data/sql_value.h"

#include "days/errors.h"

#include <chrono>
#include <limits>

namespace norva {

SqlValue sqlNull() {
    return std::monostate{};
}

SqlValue sqlText(std::optional<std::string> text) {
    return text ? SqlValue(std::move(*text)) : sqlNull();
}

SqlValue sqlInteger(std::optional<std::int64_t> number) {
    return number ? SqlValue(*number) : sqlNull();
}

SqlValue sqlBool(bool value) {
    return std::int64_t{value ? 1 : 0};
}

SqlValue sqlInstant(std::optional<Instant> instant) {
    return instant ? SqlValue(toStoredSeconds(*instant)) : sqlNull();
}

// Rounds down, also before 1970: -1.5 s becomes -2, where a plain cast would give -1.
std::int64_t toStoredSeconds(Instant instant) {
    return std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
}

Instant fromStoredSeconds(std::int64_t seconds) {
    // A damaged file may hold any integer; beyond this the microseconds of an
    // instant would overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000;
    // The limit is 9223372036854 seconds, the most that still fits 64 bits when multiplied by a
    // million.
    if (seconds > limit || seconds < -limit) {
        throw FormatError("Stored time out of range: " + std::to_string(seconds),
                          std::to_string(seconds));
    }
    return Instant(std::chrono::seconds(seconds));
}

namespace {

void bindOne(SQLite::Statement& statement, int index, const SqlValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                // The index alone binds NULL.
                statement.bind(index);
            } else {
                statement.bind(index, v);
            }
        },
        value);
}

} // namespace

void bindAll(SQLite::Statement& statement, const std::vector<SqlValue>& values) {
    int index = 1;
    for (const SqlValue& value : values) {
        bindOne(statement, index++, value);
    }
}

void bindAll(SQLite::Statement& statement, const std::vector<ColumnValue>& columns) {
    int index = 1;
    for (const ColumnValue& column : columns) {
        bindOne(statement, index++, column.value);
    }
}

// Goes by the type of the stored value, not the declared one, so a text in an integer column comes
// back as text.
SqlValue columnValue(const SQLite::Column& column) {
    if (column.isInteger()) {
        return std::int64_t{column.getInt64()};
    }
    if (column.isFloat()) {
        return column.getDouble();
    }
    if (column.isNull()) {
        return sqlNull();
    }
    return column.getString();
}

// The test keeps NULL apart from an empty text, which getString() alone would not.
std::optional<std::string> optionalText(const SQLite::Column& column) {
    if (column.isNull()) {
        return std::nullopt;
    }
    return column.getString();
}

std::optional<Instant> optionalInstant(const SQLite::Column& column) {
    // Without this, NULL would read as 0 and become the start of 1970.
    if (column.isNull()) {
        return std::nullopt;
    }
    return fromStoredSeconds(column.getInt64());
}

} // namespace norva
