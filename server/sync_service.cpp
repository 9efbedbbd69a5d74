#include "sync_service.h"

#include "api_error.h"
#include "cursor.h"
#include "push_record.h"
#include "secrets.h"
#include "spliced_json.h"
#include "wire/json_util.h"
#include "wire/wire.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <string_view>

namespace norva::server {

namespace {

std::int64_t micros(Instant instant) {
    return instant.time_since_epoch().count();
}

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Instant instantOf(std::int64_t microseconds) {
    return Instant(std::chrono::microseconds(microseconds));
}

// One change of a push, checked for its shape before anything is applied.
struct Change {
    std::string entityType;
    std::string op;
    std::string clientId;
    Json payload;
    std::int64_t updatedAtMicros = 0;
    std::string fingerprint;            // tells a change sent again from another one
    std::optional<std::string> invalid; // why the change breaks the record rules
};

// The hash of the change's text as Json writes it, whatever spacing or
// escapes it was sent with.
std::string fingerprintOf(const Json& change) {
    std::string text;
    appendJson(text, change);
    return hashHex(text);
}

Change readChange(Json& raw, std::size_t index) {
    const std::string where = "changes[" + std::to_string(index) + "]";
    if (!raw.is_object()) {
        throw ApiError::validation("\"" + where + "\" must be an object");
    }
    const auto text = [&](const char* key) {
        const auto found = raw.find(key);
        if (found == raw.end() || !found->is_string() ||
            found->get_ref<const std::string&>().empty()) {
            throw ApiError::validation("\"" + where + "." + key + "\" must be a non-empty string");
        }
        return found->get<std::string>();
    };
    Change change{text("entity_type"), text("op"), text("client_id"), Json::object(), 0,
                  fingerprintOf(raw),  {}};
    if (change.clientId.size() > 200) {
        throw ApiError::validation("\"" + where + ".client_id\" is too long");
    }
    const auto payload = raw.find("payload");
    if (payload == raw.end() || !payload->is_object()) {
        throw ApiError::validation("\"" + where + ".payload\" must be an object");
    }
    change.payload = std::move(*payload);
    // The server's ids stand for any the payload names. Set here, once, they
    // let the decoders read the payload without changing it, so that a push
    // run again after a lost race reads its changes as they were sent.
    auto& members = change.payload.get_ref<Json::object_t&>();
    members.reserve(members.size() + 1);
    change.payload.erase("id");
    change.payload["client_id"] = change.clientId;
    try {
        change.updatedAtMicros = micros(parseTimestamp(
            change.payload.contains("updated_at") ? change.payload["updated_at"] : Json()));
    } catch (const std::exception& error) {
        throw ApiError::validation("\"" + where + ".payload.updated_at\": " + error.what());
    }
    if (change.clientId.find('\0') != std::string::npos) {
        change.invalid = "\"client_id\" must not hold a NUL character";
    } else if (change.updatedAtMicros < 0) {
        // A stamp from a clock or a client gone wrong; kept, it would lose
        // every comparison for ever.
        change.invalid = "\"updated_at\" is before 1970";
    } else if (change.entityType != "event" && change.entityType != "category") {
        change.invalid = "Unknown entity type: " + change.entityType;
    } else if (change.op != "upsert" && change.op != "delete") {
        change.invalid = "Unknown op: " + change.op;
    }
    return change;
}

// A change stamped too far ahead comes from a device whose clock was wrong.
// It is taken as made now: refusing it would hold back every change pushed
// with it, and keeping its stamp would let it win every later comparison.
void clampToServerClock(Change& change, std::int64_t now) {
    if (change.updatedAtMicros > now + SyncService::maxClockLeadMicros) {
        change.updatedAtMicros = now;
        change.payload["updated_at"] = isoTimestamp(instantOf(now));
    }
}

// The record as the server keeps and sends it, as JSON text, built through
// the client's own decoders so that the same rules hold on both sides. Throws
// when the payload breaks them. The payload names `clientId` and no id of
// its own, or the server's.
struct EntityBody {
    std::string text;
    bool deleted = false;
};

EntityBody entityBody(const std::string& entityType, const std::string& clientId,
                      const Json& payload, const std::string& serverId) {
    std::string text = "{\"id\":";
    text.reserve(512);
    appendJsonString(text, serverId);
    text += ",\"client_id\":";
    appendJsonString(text, clientId);
    // The encoders write neither id, so their members follow them.
    if (entityType == "category") {
        const Category category = categoryFromJson(payload);
        appendCategoryPushMembers(text, category);
        text += '}';
        return {std::move(text), category.deletedAt().has_value()};
    }
    const Event day = eventFromJson(payload);
    appendEventPushMembers(text, day);
    // Always say whether the day has a category, so that devices clear one
    // that was taken away instead of keeping theirs.
    if (!day.categoryClientId()) {
        text += ",\"category_client_id\":null";
    }
    text += '}';
    return {std::move(text), day.deletedAt().has_value()};
}

// A change's result item as JSON text, its members in the order the wire
// gives them.
class ResultItem {
public:
    ResultItem(const Change& change, const char* status)
        : m_status(status) {
        m_text = "{\"client_id\":";
        m_text.reserve(256);
        appendJsonString(m_text, change.clientId);
        m_text += ",\"entity_type\":";
        appendJsonString(m_text, change.entityType);
        m_text += ",\"status\":";
        appendJsonString(m_text, status);
    }

    ResultItem& with(const char* key, std::string_view text) {
        member(key);
        appendJsonString(m_text, text);
        return *this;
    }

    ResultItem& with(const char* key, std::int64_t number) {
        member(key);
        m_text += std::to_string(number);
        return *this;
    }

    std::string_view status() const { return m_status; }
    std::string text() && { return std::move(m_text) + '}'; }

private:
    void member(const char* key) {
        m_text += ",\"";
        m_text += key;
        m_text += "\":";
    }

    const char* m_status;
    std::string m_text;
};

// The stored copies of the entities a push names, read together before its
// changes are applied. An entity the batch names more than once is read
// afresh each time instead, so that a later change is judged against what an
// earlier one saved.
class StoredEntities {
public:
    StoredEntities(StoreTransaction& store, const std::string& userId,
                   const std::vector<Change>& changes)
        : m_store(store)
        , m_userId(userId) {
        std::vector<Key> named;
        named.reserve(changes.size());
        for (const Change& change : changes) {
            if (!change.invalid) {
                named.emplace_back(change.entityType, change.clientId);
            }
        }
        std::sort(named.begin(), named.end());
        for (auto from = named.begin(); from != named.end();) {
            const auto to = std::find_if(from, named.end(),
                                         [&](const Key& key) { return key.first != from->first; });
            std::vector<std::string> clientIds;
            clientIds.reserve(static_cast<std::size_t>(to - from));
            for (auto at = from; at != to; ++at) {
                if (at != from && *at == *(at - 1)) {
                    if (m_repeated.empty() || m_repeated.back() != *at) {
                        m_repeated.push_back(*at);
                    }
                } else {
                    clientIds.emplace_back(at->second);
                }
            }
            for (EntityRecord& entity :
                 store.entities(userId, std::string(from->first), clientIds)) {
                m_entities.push_back(std::move(entity));
            }
            from = to;
        }
        std::sort(m_entities.begin(), m_entities.end(),
                  [](const EntityRecord& a, const EntityRecord& b) { return keyOf(a) < keyOf(b); });
    }

    // The stored copy, or null when the entity is not stored; valid until
    // the next call.
    const EntityRecord* find(const std::string& entityType, const std::string& clientId) {
        const Key key(entityType, clientId);
        if (std::binary_search(m_repeated.begin(), m_repeated.end(), key)) {
            m_latest = m_store.entity(m_userId, entityType, clientId);
            return m_latest ? &*m_latest : nullptr;
        }
        const auto found = std::lower_bound(
            m_entities.begin(), m_entities.end(), key,
            [](const EntityRecord& entity, const Key& wanted) { return keyOf(entity) < wanted; });
        return found != m_entities.end() && keyOf(*found) == key ? &*found : nullptr;
    }

private:
    using Key = std::pair<std::string_view, std::string_view>; // entity type, client id

    static Key keyOf(const EntityRecord& entity) { return {entity.entityType, entity.clientId}; }

    StoreTransaction& m_store;
    const std::string& m_userId;
    std::vector<EntityRecord> m_entities; // by key
    std::vector<Key> m_repeated;          // sorted
    std::optional<EntityRecord> m_latest;
};

// Applies one change by last-writer-wins and gives its result item. The
// change stays as it was: a transaction that loses a race runs again on the
// same changes.
ResultItem applyChange(StoreTransaction& store, StoredEntities& known, const std::string& userId,
                       const Change& change) {
    if (change.invalid) {
        return std::move(ResultItem(change, "rejected_validation").with("reason", *change.invalid));
    }
    const EntityRecord* stored = known.find(change.entityType, change.clientId);
    if (change.op == "delete" && !stored) {
        return ResultItem(change, "rejected_not_found");
    }
    if (stored && change.updatedAtMicros < stored->updatedAtMicros) {
        return std::move(ResultItem(change, "rejected_lww")
                             .with("id", stored->serverId)
                             .with("updated_at", isoTimestamp(instantOf(stored->updatedAtMicros))));
    }
    const std::string serverId = stored ? stored->serverId : newId();
    EntityBody body;
    try {
        if (change.op == "delete") {
            // A deletion keeps the stored record, deleted at the change's time.
            Json payload = Json::parse(stored->body);
            payload["updated_at"] = change.payload.at("updated_at");
            payload["deleted_at"] = change.payload.at("updated_at");
            body = entityBody(change.entityType, change.clientId, payload, serverId);
        } else {
            body = entityBody(change.entityType, change.clientId, change.payload, serverId);
        }
    } catch (const std::exception& error) {
        return std::move(ResultItem(change, "rejected_validation").with("reason", error.what()));
    }
    const EntityRecord entity{change.entityType,      change.clientId, serverId,
                              change.updatedAtMicros, body.deleted,    store.nextSeq(userId),
                              std::move(body.text)};
    store.saveEntity(userId, entity);
    return std::move(ResultItem(change, "applied")
                         .with("id", entity.serverId)
                         .with("server_seq", entity.seq)
                         .with("updated_at", isoTimestamp(instantOf(entity.updatedAtMicros))));
}

std::string wireChange(const EntityRecord& entity) {
    return withTextMember(Json{{"entity_type", entity.entityType},
                               {"op", entity.deleted ? "delete" : "upsert"},
                               {"server_seq", entity.seq}},
                          "entity", entity.body);
}

} // namespace

int SyncService::clampedLimit(const std::string& text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return defaultLimit;
    }
    return static_cast<int>(std::clamp<long long>(value, 1, maxLimit));
}

std::string SyncService::push(const Caller& caller, Json body, const std::string& key) {
    if (key.empty()) {
        throw ApiError(400, "idempotency_key_required", "Idempotency-Key is required");
    }
    const auto changesMember = body.find("changes");
    if (changesMember == body.end() || !changesMember->is_array()) {
        throw ApiError::validation("\"changes\" must be a list");
    }
    if (changesMember->size() > maxChangesPerPush) {
        throw ApiError::validation("\"changes\" holds more than " +
                                   std::to_string(maxChangesPerPush) + " changes");
    }
    std::vector<Change> changes;
    for (std::size_t i = 0; i < changesMember->size(); ++i) {
        changes.push_back(readChange((*changesMember)[i], i));
    }
    const std::int64_t now = nowMicros();
    for (Change& change : changes) {
        clampToServerClock(change, now);
    }

    const std::string scope = "push:" + caller.userId;
    std::string response;
    m_store.atomically([&](StoreTransaction& store) {
        const auto stored = store.idempotency(scope, key);
        PushRecord record = stored ? PushRecord::fromJson(stored->outcome) : PushRecord{};
        bool noted = false;
        StoredEntities known(store, caller.userId, changes);
        std::vector<std::string> results;
        results.reserve(changes.size());
        for (const Change& change : changes) {
            if (auto answer =
                    record.answerFor(change.entityType, change.clientId, change.fingerprint)) {
                results.push_back(std::move(*answer));
                continue;
            }
            ResultItem result = applyChange(store, known, caller.userId, change);
            const std::string_view status = result.status();
            results.push_back(std::move(result).text());
            noted = record.note(change.fingerprint, status, results.back()) || noted;
        }
        if (noted) {
            store.saveIdempotencyText(scope, key, "", record.toText());
        }
        response = "{\"results\":";
        appendJsonList(response, results);
        response += ",\"cursor_hint\":";
        appendJsonString(response, encodeCursor({caller.userId, store.lastSeq(caller.userId)}));
        response += '}';
    });
    return response;
}

std::string SyncService::delta(const Caller& caller, const std::string& cursorText, int limit) {
    const auto cursor = decodeCursor(cursorText);
    if (!cursor || cursor->userId != caller.userId) {
        throw ApiError(410, "cursor_expired",
                       "The cursor is not valid for this account; take a snapshot");
    }
    std::string response;
    m_store.atomically([&](StoreTransaction& store) {
        // Sequence numbers only grow, so a cursor past the account's last
        // change was never given out for it.
        if (cursor->seq > store.lastSeq(caller.userId)) {
            throw ApiError(410, "cursor_expired", "The cursor is ahead of this account's changes");
        }
        auto entities = store.changedAfter(caller.userId, cursor->seq, limit + 1);
        const bool hasMore = entities.size() > static_cast<std::size_t>(limit);
        if (hasMore) {
            entities.resize(static_cast<std::size_t>(limit));
        }
        std::vector<std::string> changes;
        changes.reserve(entities.size());
        std::int64_t reached = cursor->seq;
        for (const EntityRecord& entity : entities) {
            changes.push_back(wireChange(entity));
            reached = entity.seq;
        }
        response = withTextLists({{"changes", std::move(changes)}},
                                 Json{{"cursor", encodeCursor({caller.userId, reached})},
                                      {"server_time", isoTimestamp(instantOf(nowMicros()))},
                                      {"has_more", hasMore}});
    });
    return response;
}

std::string SyncService::snapshot(const Caller& caller, const std::string& pageToken, int limit) {
    std::optional<SnapshotPosition> position;
    if (!pageToken.empty()) {
        position = decodePageToken(pageToken);
        if (!position || position->userId != caller.userId) {
            throw ApiError::validation("\"page\" is not a page of this account's snapshot");
        }
    }
    std::string response;
    m_store.atomically([&](StoreTransaction& store) {
        const SnapshotPosition from =
            position ? *position
                     : SnapshotPosition{caller.userId, store.lastSeq(caller.userId), 0, ""};
        auto entities =
            store.entitiesAfter(caller.userId, from.typeOrder, from.clientId, limit + 1);
        const bool hasMore = entities.size() > static_cast<std::size_t>(limit);
        if (hasMore) {
            entities.resize(static_cast<std::size_t>(limit));
        }
        std::vector<std::string> categories;
        std::vector<std::string> events;
        for (EntityRecord& entity : entities) {
            (entity.entityType == "category" ? categories : events)
                .push_back(std::move(entity.body));
        }
        Json nextPage;
        if (hasMore) {
            const EntityRecord& last = entities.back();
            nextPage = encodePageToken({caller.userId, from.snapshotSeq,
                                        last.entityType == "category" ? 0 : 1, last.clientId});
        }
        // Deltas continue from where the snapshot began, so nothing changed
        // while it was being read is missed.
        response =
            withTextLists({{"categories", std::move(categories)}, {"events", std::move(events)}},
                          Json{{"cursor", encodeCursor({caller.userId, from.snapshotSeq})},
                               {"server_time", isoTimestamp(instantOf(nowMicros()))},
                               {"has_more", hasMore},
                               {"next_page", nextPage}});
    });
    return response;
}

} // namespace norva::server
