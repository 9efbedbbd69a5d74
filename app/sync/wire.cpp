/*
 * Turns a day, a category or a deletion into the JSON object a sync push carries. The two upsert
 * builders write the full record each time, not a difference, and share the two helpers for
 * optional values. An unset value takes one of two forms, a null under its key or no key at all,
 * so moving a field from one to the other changes the payload.
 */
#include "sync/wire.h"

#include "sync/json_util.h"

namespace norva {

namespace {

template <typename T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

// Without a deletion time the key is left out, not set to null as orNull would do.
void addDeletedAt(Json& payload, const std::optional<Instant>& deletedAt) {
    if (deletedAt) {
        payload["deleted_at"] = isoTimestamp(*deletedAt);
    }
}

} // namespace

Json eventPushPayload(const Event& day) {
    Json payload = Json::object();
    // The two ids are tested separately, so a day can carry both, either or neither.
    if (day.categoryClientId()) {
        payload["category_client_id"] = *day.categoryClientId();
    }
    if (day.categoryServerId()) {
        payload["category_id"] = *day.categoryServerId();
    }
    payload["title"] = day.title();
    payload["type"] = wireName(day.type());
    payload["target_date"] = day.targetDate().toIso();
    payload["include_end_date"] = day.includeEndDate();
    // Doesn't go through orNull, because a set value must first become its wireName.
    payload["anniversary_freq"] =
        day.anniversaryFreq() ? Json(wireName(*day.anniversaryFreq())) : Json();
    payload["anniversary_interval"] = orNull(day.anniversaryInterval());
    payload["pinned"] = day.pinned();
    payload["theme"] = day.theme();
    payload["reminder"] = day.reminder();
    payload["note"] = orNull(day.note());
    payload["updated_at"] = isoTimestamp(day.updatedAt());
    addDeletedAt(payload, day.deletedAt());
    return payload;
}

Json categoryPushPayload(const Category& category) {
    Json payload = Json::object();
    payload["name"] = category.name();
    payload["color"] = orNull(category.color());
    payload["sort_order"] = category.sortOrder();
    payload["updated_at"] = isoTimestamp(category.updatedAt());
    addDeletedAt(payload, category.deletedAt());
    return payload;
}

Json deletePayload(Instant updatedAt) {
    Json payload = Json::object();
    payload["updated_at"] = isoTimestamp(updatedAt);
    return payload;
}

} // namespace norva
