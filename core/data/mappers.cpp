#include "data/mappers.h"

#include "days/anniversary_interval.h"
#include "days/errors.h"

#include <algorithm>
#include <utility>

namespace norva {

namespace {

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

std::string compactJson(const Json& map) {
    return map.dump();
}

} // namespace

Json StoredMaps::parsed(const std::string& text) {
    // Nearly every stored map is empty; skip the parser for those.
    if (text == "{}") {
        return Json::object();
    }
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
    if (!decoded.is_object()) {
        decoded = Json::object();
    }
    if (m_parsed.size() < capacity) {
        m_parsed.emplace_back(text, decoded);
    }
    return decoded;
}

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
    const auto interval = readAnniversaryInterval(intervalAsJson(row.anniversaryInterval), freq);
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
        .pinned = row.pinned,
        .theme = std::move(theme),
        .reminder = std::move(reminder),
        .note = std::move(row.note),
        .updatedAt = row.updatedAt,
        .deletedAt = row.deletedAt,
        .dirty = row.dirty,
    });
}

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
    EventsCompanion row;
    row.set("server_id", sqlText(day.serverId()))
        .set("client_id", day.clientId())
        .set("category_server_id", sqlText(day.categoryServerId()))
        .set("category_client_id", sqlText(day.categoryClientId()))
        .set("title", day.title())
        .set("type", std::string(wireName(day.type())))
        .set("target_date", day.targetDate().toIso())
        .set("include_end_date", sqlBool(day.includeEndDate()))
        .set("anniversary_freq", day.anniversaryFreq()
                                     ? SqlValue(std::string(wireName(*day.anniversaryFreq())))
                                     : sqlNull())
        .set("anniversary_interval", sqlInteger(day.anniversaryInterval()))
        .set("pinned", sqlBool(day.pinned()))
        .set("theme_json", compactJson(day.theme()))
        .set("reminder_json", compactJson(day.reminder()))
        .set("note", sqlText(day.note()))
        .set("updated_at", sqlInstant(day.updatedAt()))
        .set("deleted_at", sqlInstant(day.deletedAt()))
        .set("dirty", sqlBool(dirty));
    return row;
}

CategoriesCompanion categoryCompanion(const Category& category, bool dirty) {
    CategoriesCompanion row;
    row.set("server_id", sqlText(category.serverId()))
        .set("client_id", category.clientId())
        .set("name", category.name())
        .set("color", sqlText(category.color()))
        .set("sort_order", category.sortOrder())
        .set("updated_at", sqlInstant(category.updatedAt()))
        .set("deleted_at", sqlInstant(category.deletedAt()))
        .set("dirty", sqlBool(dirty));
    return row;
}

} // namespace norva
