/*
 * Converts stored rows into days and categories, and records back into column values. On the way
 * in, a day's text and loosely typed values pass through parsers before the Event is constructed.
 * On the way out, one template per kind lists the columns and hands them to a sink:
 * CompanionColumns collects them by name, StatementColumns ignores the names and binds by
 * position. Because a statement's text can come from the first and its values from the second,
 * both must be fed by that same list in the same order.
 */
#include "data/mappers.h"

#include "days/anniversary_interval.h"
#include "days/errors.h"
#include "days/lunar_date.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace norva {

namespace {

// Keeps the stored type, so an integer, a real number and a text stay distinguishable for
// readAnniversaryInterval() and in error messages. NULL becomes JSON null.
Json intervalAsJson(const SqlValue& stored) {
    return std::visit(
        [](const auto& value) -> Json {
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::monostate>) {
                return Json();
            } else {
                return Json(value);
            }
        },
        stored);
}

// The stored leap flag: NULL, 0 or 1; anything else is damage to report.
std::optional<bool> storedLeapMonth(const SqlValue& stored) {
    if (std::holds_alternative<std::monostate>(stored)) {
        return std::nullopt;
    }
    // Only an integer counts: a stored real 1.0 or text "1" gives a null pointer here and is
    // reported like a 2.
    const auto* flag = std::get_if<std::int64_t>(&stored);
    if (!flag || (*flag != 0 && *flag != 1)) {
        // A damaged text need not be UTF-8: shown with replacements, not
        // thrown over.
        throw FormatError(
            "Invalid lunar_leap_month: " +
            intervalAsJson(stored).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
    return *flag == 1;
}

std::string compactJson(const Json& map) {
    // Most days have neither theme nor reminder, and dump() sets up a
    // writer (locale and all) even for an empty map.
    return map.is_object() && map.empty() ? std::string("{}") : map.dump();
}

// A companion's columns, each value made a SqlValue.
template <typename Table>
class CompanionColumns {
public:
    // Both overloads are needed: a required column passes a plain string, an optional one may turn
    // into NULL.
    void text(std::string_view column, const std::string& value) { m_row.set(column, value); }
    void text(std::string_view column, const std::optional<std::string>& value) {
        m_row.set(column, sqlText(value));
    }
    void integer(std::string_view column, std::optional<std::int64_t> value) {
        m_row.set(column, sqlInteger(value));
    }

    // Callable only on an rvalue, as the columns are moved out and the object is spent afterwards.
    Companion<Table> take() && { return std::move(m_row); }

private:
    Companion<Table> m_row;
};

// The same columns bound to a statement's parameters 1, 2, … in the order
// they come, with no value made on the way.
class StatementColumns {
public:
    explicit StatementColumns(SQLite::Statement& statement)
        : m_statement(statement) {}

    // bind() copies the text, which matters because many values are temporaries, such as the
    // result of toIso(), that are gone before the statement runs. bindNoCopy() would leave it
    // pointing at freed memory.
    void text(std::string_view, const std::string& value) { m_statement.bind(m_next++, value); }
    void text(std::string_view column, const std::optional<std::string>& value) {
        if (value) {
            text(column, *value);
        } else {
            // bind() without a value sets NULL. The position must advance here as well, or every
            // later column would land one parameter too early.
            m_statement.bind(m_next++);
        }
    }
    void integer(std::string_view, std::optional<std::int64_t> value) {
        if (value) {
            m_statement.bind(m_next++, *value);
        } else {
            m_statement.bind(m_next++);
        }
    }

    // m_next is the next free position, starting from 1: after a day's 19 columns it stands at 20,
    // so 19 were bound.
    int bound() const { return m_next - 1; }

private:
    SQLite::Statement& m_statement;
    int m_next = 1;
};

// Keeps an absent time absent, so it is stored as NULL and not as the second 0, which is a real
// moment in 1970.
std::optional<std::int64_t> storedSeconds(const std::optional<Instant>& instant) {
    return instant ? std::optional(toStoredSeconds(*instant)) : std::nullopt;
}

// Every column but created_at, in table order: the one list of what a
// stored day is made of, whether it becomes a companion or a statement's
// parameters.
template <typename Columns>
void writeEventColumns(Columns& row, const Event& day, bool dirty) {
    // Each call takes up one parameter even when its value is empty, so no column may be skipped
    // on a condition.
    row.text("server_id", day.serverId());
    row.text("client_id", day.clientId());
    row.text("category_server_id", day.categoryServerId());
    row.text("category_client_id", day.categoryClientId());
    row.text("title", day.title());
    row.text("type", std::string(wireName(day.type())));
    row.text("target_date", day.targetDate().toIso());
    row.integer("include_end_date", day.includeEndDate() ? 1 : 0);
    row.text("anniversary_freq", day.anniversaryFreq()
                                     ? std::optional(std::string(wireName(*day.anniversaryFreq())))
                                     : std::nullopt);
    row.integer("anniversary_interval", day.anniversaryInterval());
    row.integer("pinned", day.pinned() ? 1 : 0);
    row.text("theme_json", compactJson(day.theme()));
    row.text("reminder_json", compactJson(day.reminder()));
    row.text("note", day.note());
    // Whole seconds only: the fraction of the time is lost in the table, so a day read back can be
    // slightly earlier than the one written.
    row.integer("updated_at", toStoredSeconds(day.updatedAt()));
    row.integer("deleted_at", storedSeconds(day.deletedAt()));
    // The argument decides, not day.dirty(), so a caller can store a record as dirty without first
    // making a changed copy.
    row.integer("dirty", dirty ? 1 : 0);
    // Both lunar columns depend on the same optional, so they are filled together or NULL
    // together. An ordinary month is stored as 0, which keeps it apart from a day without a lunar
    // date.
    const auto& lunar = day.lunarDate();
    row.text("lunar_date", lunar ? std::optional(lunarDateText(*lunar)) : std::nullopt);
    row.integer("lunar_leap_month",
                lunar ? std::optional<std::int64_t>(lunar->leapMonth ? 1 : 0) : std::nullopt);
}

// The category's counterpart of writeEventColumns(), under the same rule: 8 calls for 8
// parameters, in a fixed order.
template <typename Columns>
void writeCategoryColumns(Columns& row, const Category& category, bool dirty) {
    row.text("server_id", category.serverId());
    row.text("client_id", category.clientId());
    row.text("name", category.name());
    row.text("color", category.color());
    row.integer("sort_order", category.sortOrder());
    row.integer("updated_at", toStoredSeconds(category.updatedAt()));
    row.integer("deleted_at", storedSeconds(category.deletedAt()));
    row.integer("dirty", dirty ? 1 : 0);
}

} // namespace

Json StoredMaps::parsed(const std::string& text) {
    // Nearly every stored map is empty; skip the parser for those.
    if (text == "{}") {
        return Json::object();
    }
    // A plain scan is enough, as the list never holds more than 16 entries. The match is on the
    // exact text, so the same map with different spacing is parsed and kept separately.
    const auto known = std::find_if(m_parsed.begin(), m_parsed.end(),
                                    [&](const auto& entry) { return entry.first == text; });
    if (known != m_parsed.end()) {
        return known->second;
    }
    Json decoded;
    try {
        decoded = Json::parse(text);
    } catch (const Json::exception& error) {
        // Not only broken syntax: valid JSON with a number beyond a double
        // ({"x":1e400}) fails as out of range.
        throw FormatError(error.what(), text);
    }
    // Done before the value is kept, so a text such as [1,2] or null is remembered as an empty map
    // too.
    if (!decoded.is_object()) {
        decoded = Json::object();
    }
    // Once full, nothing is replaced: the first 16 distinct texts stay and others are parsed each
    // time they occur. A text that fails to parse is not kept and throws again on its next use.
    if (m_parsed.size() < capacity) {
        m_parsed.emplace_back(text, decoded);
    }
    return decoded;
}

// For a single row: the maps live only for this call, so nothing parsed is carried over to the
// next one.
Event eventFromRow(EventRow row) {
    StoredMaps maps;
    return eventFromRow(std::move(row), maps);
}

Event eventFromRow(EventRow row, StoredMaps& maps) {
    const auto freq = row.anniversaryFreq
                          ? std::optional(parseAnniversaryFreq(*row.anniversaryFreq))
                          : std::nullopt;
    const EventType type = parseEventType(row.type);
    const CivilDate date = CivilDate::parse(row.targetDate);
    // Read after the frequency, which it is judged together with.
    const auto interval = readAnniversaryInterval(intervalAsJson(row.anniversaryInterval), freq);
    const auto lunar = readLunarDate(row.lunarDate, storedLeapMonth(row.lunarLeapMonth));
    // Parsed before the fields below are moved out of the row, so every step that reads the row
    // still finds it whole.
    Json theme = maps.parsed(row.themeJson);
    Json reminder = maps.parsed(row.reminderJson);
    return Event(EventFields{
        .serverId = std::move(row.serverId),
        .clientId = std::move(row.clientId),
        .categoryServerId = std::move(row.categoryServerId),
        .categoryClientId = std::move(row.categoryClientId),
        .title = std::move(row.title),
        .type = type,
        .targetDate = date,
        .includeEndDate = row.includeEndDate,
        .anniversaryFreq = freq,
        // Out-of-range values were rejected above, so the interval fits.
        .anniversaryInterval = interval ? std::optional(static_cast<int>(*interval)) : std::nullopt,
        .lunarDate = lunar,
        .pinned = row.pinned,
        .theme = std::move(theme),
        .reminder = std::move(reminder),
        .note = std::move(row.note),
        .updatedAt = row.updatedAt,
        .deletedAt = row.deletedAt,
        .dirty = row.dirty,
    });
}

// Copies from the row, which the caller keeps. No text needs parsing here, so any check of the
// values is left to the constructor.
Category categoryFromRow(const CategoryRow& row) {
    return Category(CategoryFields{.serverId = row.serverId,
                                   .clientId = row.clientId,
                                   .name = row.name,
                                   .color = row.color,
                                   .sortOrder = row.sortOrder,
                                   .updatedAt = row.updatedAt,
                                   .deletedAt = row.deletedAt,
                                   .dirty = row.dirty});
}

EventsCompanion eventCompanion(const Event& day, bool dirty) {
    CompanionColumns<EventsTable> row;
    writeEventColumns(row, day, dirty);
    // The move is required by take(), which accepts only an rvalue.
    return std::move(row).take();
}

CategoriesCompanion categoryCompanion(const Category& category, bool dirty) {
    CompanionColumns<CategoriesTable> row;
    writeCategoryColumns(row, category, dirty);
    return std::move(row).take();
}

// Every parameter this binds must stand in the statement in the companion's order; a further one,
// such as created_at, goes at the returned number plus 1.
int bindEventColumns(SQLite::Statement& statement, const Event& day, bool dirty) {
    StatementColumns row(statement);
    writeEventColumns(row, day, dirty);
    return row.bound();
}

int bindCategoryColumns(SQLite::Statement& statement, const Category& category, bool dirty) {
    StatementColumns row(statement);
    writeCategoryColumns(row, category, dirty);
    return row.bound();
}

} // namespace norva
