/*
 * Translates days, categories, sign-in answers and sync pages between their types and JSON.
 * Decoding is built from small readers of one member each, which put the member's name into a
 * format error; the larger decoders combine them, and the first one that throws ends the whole
 * body. Encoding has one member-writing template per kind of record, run either into a Json object
 * or onto the end of a JSON text, so both forms are written from the same calls in the same order.
 */
#include "wire/wire.h"

#include "days/anniversary_interval.h"
#include "days/errors.h"
#include "days/lunar_date.h"
#include "wire/json_text.h"
#include "wire/json_util.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norva {

namespace {

// The member's value; JSON null when it is absent. Compared as it is, the
// key is not made a string for each look-up.
const Json& memberOf(const Json& object, std::string_view key) {
    // Static, since callers get a reference: a local would be gone by the time they read it. A
    // member that is found is a reference into `object` and lives no longer than that does.
    static const Json absent;
    // Anything but an object answers as if the member were absent, because get_ref throws when the
    // value is of another kind.
    if (!object.is_object()) {
        return absent;
    }
    const auto& members = object.get_ref<const Json::object_t&>();
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const auto& member) { return member.first == key; });
    return found == members.end() ? absent : found->second;
}

// A format error that already names its member: readings around it pass it
// on as it is, so a message never names two members.
class MemberFormatError final : public FormatError {
public:
    MemberFormatError(const char* key, const std::string& message,
                      std::optional<std::string> source = std::nullopt)
        : FormatError(std::string("\"") + key + "\": " + message, std::move(source)) {}
};

// Runs one member's reading and names the member in its error.
template <typename Read>
auto readMember(const char* key, Read read) -> decltype(read()) {
    try {
        // The return type is exactly that of read(), so a reading that gives a reference, as in
        // requiredObject, passes it on without copying the object.
        return read();
    } catch (const MemberFormatError&) {
        // This clause must stand before the next one, which would also catch the derived type and
        // add a second name: a bad "title" is reported as "title", whatever reading surrounds it.
        throw;
    } catch (const FormatError& error) {
        // Only a FormatError gains the member's name; an exception of an unrelated type passes
        // through unchanged.
        throw MemberFormatError(key, error.message(), error.source());
    }
}

std::string requiredString(const Json& object, const char* key) {
    return readMember(key, [&] {
        const Json& value = memberOf(object, key);
        // A missing member arrives here as null and so fails like one of the wrong kind. An empty
        // string passes.
        if (!value.is_string()) {
            throw FormatError("Expected string, got " + jsonKindName(value));
        }
        return value.get<std::string>();
    });
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
    return readMember(key, [&] { return parseOptionalString(memberOf(object, key)); });
}

bool optionalBool(const Json& object, const char* key, bool whenNull) {
    return readMember(key, [&] {
        const Json& value = memberOf(object, key);
        // Null and absent both give `whenNull`. Nothing else is converted: a number 0 or 1 is an
        // error, not a bool.
        if (value.is_null()) {
            return whenNull;
        }
        if (!value.is_boolean()) {
            throw FormatError("Expected bool, got " + jsonKindName(value));
        }
        return value.get<bool>();
    });
}

// A number, a fraction truncated towards zero.
std::int64_t numberValue(const Json& value) {
    // An unsigned value above 9223372036854775807 would not survive the conversion to int64 below,
    // so it is refused before the integer case, which is true for unsigned values as well.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw FormatError("Number out of range: " + value.dump());
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    // Casting a NaN, an infinity or a double beyond int64 is undefined, so the bound stays a
    // little under 2^63, about 9.223e18. 3.9 gives 3 and -3.9 gives -3, while 1e19 falls through
    // to the error.
    if (value.is_number_float() && std::isfinite(value.get<double>()) &&
        std::fabs(value.get<double>()) < 9.2e18) {
        return static_cast<std::int64_t>(value.get<double>());
    }
    throw FormatError("Expected number, got " + jsonKindName(value));
}

std::int64_t requiredNumber(const Json& object, const char* key) {
    return readMember(key, [&] { return numberValue(memberOf(object, key)); });
}

std::int64_t optionalNumber(const Json& object, const char* key, std::int64_t whenNull) {
    return readMember(key, [&] {
        const Json& value = memberOf(object, key);
        // Only null or absent takes the default; a string still throws, even one that holds
        // digits.
        return value.is_null() ? whenNull : numberValue(value);
    });
}

Instant requiredTimestamp(const Json& object, const char* key) {
    return readMember(key, [&] { return parseTimestamp(memberOf(object, key)); });
}

std::optional<Instant> optionalTimestamp(const Json& object, const char* key) {
    return readMember(key, [&] { return parseOptionalTimestamp(memberOf(object, key)); });
}

const Json& requiredObject(const Json& object, const char* key) {
    // The lambda spells out its reference return type. Without it the object would be copied, and
    // the reference returned from here would point to a copy already gone.
    return readMember(key,
                      [&]() -> const Json& { return requireJsonObject(memberOf(object, key)); });
}

Json optionalObject(const Json& object, const char* key) {
    return readMember(key, [&] { return jsonMapOrEmpty(memberOf(object, key)); });
}

// A list member: absent or null is empty; each element decoded in order, the
// first failure failing the whole body.
template <typename Decode>
auto listOf(const Json& object, const char* key, Decode decode)
    -> std::vector<decltype(decode(std::declval<const Json&>()))> {
    const Json& value = memberOf(object, key);
    std::vector<decltype(decode(std::declval<const Json&>()))> decoded;
    if (value.is_null()) {
        return decoded;
    }
    if (!value.is_array()) {
        // Thrown with its name already in it, as no readMember surrounds this check. Errors from
        // `decode` are left as they come, so they tell the member inside the element and not the
        // list.
        throw MemberFormatError(key, "Expected list, got " + jsonKindName(value));
    }
    decoded.reserve(value.size());
    for (const Json& element : value) {
        decoded.push_back(decode(element));
    }
    return decoded;
}

void verifyOptionalString(const Json& object, const char* key) {
    // Read for its error alone: the value is dropped, yet a member of the wrong kind still fails
    // the body.
    static_cast<void>(optionalString(object, key));
}

PushResultItem pushResultItemFromJson(const Json& value) {
    const Json& item = requireJsonObject(value);
    // Braced initializers run in the order written, so when several members are bad the error
    // names the first of them here: client_id before status.
    PushResultItem result{.clientId = requiredString(item, "client_id"),
                          .entityType = requiredString(item, "entity_type"),
                          .status = parsePushItemStatus(requiredString(item, "status")),
                          .serverId = optionalString(item, "id")};
    // server_seq may be absent or null, but once given it must be a number. Its value is not kept
    // in the result.
    if (!memberOf(item, "server_seq").is_null()) {
        static_cast<void>(requiredNumber(item, "server_seq"));
    }
    result.updatedAt = optionalTimestamp(item, "updated_at");
    verifyOptionalString(item, "reason");
    return result;
}

RemoteChange remoteChangeFromJson(const Json& value) {
    const Json& change = requireJsonObject(value);
    RemoteChange result{.entityType = requiredString(change, "entity_type")};
    // The entity is read just for these two types. With another entity_type both category and
    // event stay unset and "entity" is not looked at, so an unknown type does not fail the page,
    // though server_seq and op are still required.
    if (result.entityType == "category") {
        result.category = categoryFromJson(requiredObject(change, "entity"));
    } else if (result.entityType == "event") {
        result.event = eventFromJson(requiredObject(change, "entity"));
    }
    result.serverSeq = requiredNumber(change, "server_seq");
    result.op = requiredString(change, "op");
    return result;
}

// The members of a payload as a Json object.
class JsonMembers {
public:
    JsonMembers() {
        // Room for a day's every member: growing moves the members, copying
        // their keys.
        m_value.get_ref<Json::object_t&>().reserve(14);
    }

    // These calls match those of TextMembers by name and parameters, which is what lets
    // writePushMembers take either class. A call added to one is needed in the other too.
    void text(const char* key, std::string_view value) { m_value[key] = value; }
    void flag(const char* key, bool value) { m_value[key] = value; }
    void number(const char* key, std::int64_t value) { m_value[key] = value; }
    void json(const char* key, const Json& value) { m_value[key] = value; }
    void null(const char* key) { m_value[key] = nullptr; }

    // Callable on an rvalue only, as it moves the object out: nothing may be written through these
    // members afterwards.
    Json take() && { return std::move(m_value); }

private:
    Json m_value = Json::object();
};

// The members of a payload written as JSON text into an object already
// opened, each after a comma.
class TextMembers {
public:
    // Keeps a reference, so `text` must outlive this object. Each member goes straight onto its
    // end, and closing the object is left to the caller.
    explicit TextMembers(std::string& text)
        : m_text(text) {}

    void text(const char* key, std::string_view value) {
        open(key);
        appendJsonString(m_text, value);
    }
    void flag(const char* key, bool value) {
        open(key);
        m_text += value ? "true" : "false";
    }
    void number(const char* key, std::int64_t value) {
        open(key);
        m_text += std::to_string(value);
    }
    void json(const char* key, const Json& value) {
        open(key);
        appendJson(m_text, value);
    }
    void null(const char* key) {
        open(key);
        m_text += "null";
    }

private:
    // The comma always comes first, so the object must already hold a member: after {"op":"x" the
    // key name gives {"op":"x","name": and the value follows. The key is not escaped, so it must
    // hold no quote, backslash or control character.
    void open(const char* key) {
        m_text += ",\"";
        m_text += key;
        m_text += "\":";
    }

    std::string& m_text;
};

template <typename Members>
void textOrNull(Members& members, const char* key, const std::optional<std::string>& value) {
    // A missing value is written as an explicit null, so the key is there either way. An empty
    // string is still a value and goes out as text.
    if (value) {
        members.text(key, *value);
    } else {
        members.null(key);
    }
}

template <typename Members>
void addDeletedAt(Members& members, const std::optional<Instant>& deletedAt) {
    // Unlike textOrNull, this leaves the key out altogether when there is no value: a record that
    // is not deleted has no deleted_at in its payload.
    if (deletedAt) {
        members.text("deleted_at", isoTimestamp(*deletedAt));
    }
}

// The one encoding of each payload, for either kind of members.
template <typename Members>
void writePushMembers(Members& members, const Event& day) {
    // Each category id is written only when the day has it; a day with neither gets no key for
    // them, not even a null. The order of the calls in this function is the order of the members
    // in the text.
    if (day.categoryClientId()) {
        members.text("category_client_id", *day.categoryClientId());
    }
    if (day.categoryServerId()) {
        members.text("category_id", *day.categoryServerId());
    }
    members.text("title", day.title());
    members.text("type", wireName(day.type()));
    members.text("target_date", day.targetDate().toIso());
    members.flag("include_end_date", day.includeEndDate());
    // Both anniversary members are always written, as null when unset, and each is decided on its
    // own.
    if (day.anniversaryFreq()) {
        members.text("anniversary_freq", wireName(*day.anniversaryFreq()));
    } else {
        members.null("anniversary_freq");
    }
    if (day.anniversaryInterval()) {
        members.number("anniversary_interval", *day.anniversaryInterval());
    } else {
        members.null("anniversary_interval");
    }
    // Absent for a Gregorian day, whose payload stays as it always was.
    if (const auto& lunar = day.lunarDate()) {
        // The leap-month flag goes out only beside a lunar date, false included, and eventFromJson
        // hands the two to readLunarDate together.
        members.text("lunar_date", lunarDateText(*lunar));
        members.flag("lunar_leap_month", lunar->leapMonth);
    }
    members.flag("pinned", day.pinned());
    members.json("theme", day.theme());
    members.json("reminder", day.reminder());
    textOrNull(members, "note", day.note());
    members.text("updated_at", isoTimestamp(day.updatedAt()));
    addDeletedAt(members, day.deletedAt());
}

template <typename Members>
void writePushMembers(Members& members, const Category& category) {
    members.text("name", category.name());
    textOrNull(members, "color", category.color());
    members.number("sort_order", category.sortOrder());
    members.text("updated_at", isoTimestamp(category.updatedAt()));
    addDeletedAt(members, category.deletedAt());
}

template <typename Record>
Json pushPayloadOf(const Record& record) {
    JsonMembers members;
    // The overload is chosen by the type of `record`, so a day and a category share this function
    // and the one below.
    writePushMembers(members, record);
    return std::move(members).take();
}

template <typename Record>
void appendPushMembersOf(std::string& text, const Record& record) {
    TextMembers members(text);
    writePushMembers(members, record);
}

} // namespace

Json eventPushPayload(const Event& day) {
    return pushPayloadOf(day);
}

void appendEventPushMembers(std::string& text, const Event& day) {
    appendPushMembersOf(text, day);
}

Json categoryPushPayload(const Category& category) {
    return pushPayloadOf(category);
}

void appendCategoryPushMembers(std::string& text, const Category& category) {
    appendPushMembersOf(text, category);
}

Json deletePayload(Instant updatedAt) {
    Json payload = Json::object();
    payload["updated_at"] = isoTimestamp(updatedAt);
    return payload;
}

Json pushRequestJson(std::vector<PendingMutation> mutations) {
    // Made an array from the start: a plain Json would be null, and a push without mutations would
    // then send null in place of [].
    Json changes = Json::array();
    for (PendingMutation& mutation : mutations) {
        // toPushJson is called on an rvalue, so each mutation is used up here. The vector is taken
        // by value, so a caller that still needs its mutations passes a copy.
        changes.push_back(std::move(mutation).toPushJson());
    }
    Json body = Json::object();
    body["changes"] = std::move(changes);
    return body;
}

PushResult pushResultFromJson(const Json& value) {
    const Json& body = requireJsonObject(value);
    // An absent or null "results" reads as an empty list. cursor_hint below is checked for its
    // kind but not handed on.
    PushResult result{listOf(body, "results", pushResultItemFromJson)};
    verifyOptionalString(body, "cursor_hint");
    return result;
}

DeltaPage deltaFromJson(const Json& value) {
    const Json& body = requireJsonObject(value);
    // The changes are decoded before the page's own members, so a bad change is reported ahead of
    // a missing cursor.
    auto changes = listOf(body, "changes", remoteChangeFromJson);
    // A missing has_more counts as false, so a page without it reads as the last one.
    return DeltaPage{.cursor = requiredString(body, "cursor"),
                     .serverTime = requiredTimestamp(body, "server_time"),
                     .hasMore = optionalBool(body, "has_more", false),
                     .changes = std::move(changes)};
}

// readSnapshotPage promises the same page straight from the text, so a change here to a member, a
// default or a check has to be made there as well.
SnapshotPage snapshotFromJson(const Json& value) {
    const Json& body = requireJsonObject(value);
    // Categories come first, then days, then the page's own members; with several errors in one
    // body, this order settles which is thrown.
    auto categories = listOf(body, "categories", categoryFromJson);
    auto events = listOf(body, "events", eventFromJson);
    return SnapshotPage{.cursor = requiredString(body, "cursor"),
                        .serverTime = requiredTimestamp(body, "server_time"),
                        .hasMore = optionalBool(body, "has_more", false),
                        .nextPage = optionalString(body, "next_page"),
                        .categories = std::move(categories),
                        .events = std::move(events)};
}

Event eventFromJson(const Json& value) {
    const Json& day = requireJsonObject(value);
    // Read ahead of the interval, because readAnniversaryInterval needs the frequency to judge the
    // number it is given.
    const auto freqText = optionalString(day, "anniversary_freq");
    const auto freq = freqText ? std::optional(parseAnniversaryFreq(*freqText)) : std::nullopt;
    const auto interval = readMember("anniversary_interval", [&] {
        return readAnniversaryInterval(memberOf(day, "anniversary_interval"), freq);
    });
    // An absent or null flag stays nullopt instead of becoming false, so readLunarDate can tell
    // "not given" from "not a leap month". The default passed to optionalBool is therefore never
    // taken here.
    const auto leapMonth = memberOf(day, "lunar_leap_month").is_null()
                               ? std::nullopt
                               : std::optional(optionalBool(day, "lunar_leap_month", false));
    // Any format error from combining the date with the flag is told under "lunar_date", the
    // member the pair is read for.
    const auto lunar = readMember(
        "lunar_date", [&] { return readLunarDate(optionalString(day, "lunar_date"), leapMonth); });
    // categoryClientIdSpecified looks at the key alone, so a category_client_id of null counts as
    // specified while an absent one does not. The defaults differ by member: a missing
    // include_end_date is true, a missing pinned is false and a missing title is empty.
    return Event(EventFields{
        .serverId = optionalString(day, "id"),
        .clientId = requiredString(day, "client_id"),
        .categoryServerId = optionalString(day, "category_id"),
        .categoryClientId = optionalString(day, "category_client_id"),
        .categoryClientIdSpecified = day.contains("category_client_id"),
        .title = optionalString(day, "title").value_or(""),
        .type = parseEventType(requiredString(day, "type")),
        .targetDate = readMember(
            "target_date", [&] { return CivilDate::parse(requiredString(day, "target_date")); }),
        .includeEndDate = optionalBool(day, "include_end_date", true),
        .anniversaryFreq = freq,
        // Out-of-range values were rejected above, so the interval fits.
        .anniversaryInterval = interval ? std::optional(static_cast<int>(*interval)) : std::nullopt,
        .lunarDate = lunar,
        .pinned = optionalBool(day, "pinned", false),
        .theme = optionalObject(day, "theme"),
        .reminder = optionalObject(day, "reminder"),
        .note = optionalString(day, "note"),
        .updatedAt = requiredTimestamp(day, "updated_at"),
        .deletedAt = optionalTimestamp(day, "deleted_at"),
        .dirty = false,
    });
}

Category categoryFromJson(const Json& value) {
    const Json& category = requireJsonObject(value);
    // A missing name becomes empty and a missing sort_order 0, but client_id and updated_at have
    // no default and fail the whole body. The record starts as not dirty, since it comes from the
    // server.
    return Category(CategoryFields{.serverId = optionalString(category, "id"),
                                   .clientId = requiredString(category, "client_id"),
                                   .name = optionalString(category, "name").value_or(""),
                                   .color = optionalString(category, "color"),
                                   .sortOrder = optionalNumber(category, "sort_order", 0),
                                   .updatedAt = requiredTimestamp(category, "updated_at"),
                                   .deletedAt = optionalTimestamp(category, "deleted_at"),
                                   .dirty = false});
}

namespace {

AuthTokens tokensFromJson(const Json& value) {
    const Json& tokens = requireJsonObject(value);
    // Both tokens and both lifetimes are required; "Bearer" stands in only for the type.
    return AuthTokens{.accessToken = requiredString(tokens, "access_token"),
                      .accessExpiresIn = requiredNumber(tokens, "access_expires_in"),
                      .refreshToken = requiredString(tokens, "refresh_token"),
                      .refreshExpiresIn = requiredNumber(tokens, "refresh_expires_in"),
                      .tokenType = optionalString(tokens, "token_type").value_or("Bearer")};
}

} // namespace

AuthTokens refreshAnswerFromJson(const Json& value) {
    const Json& body = requireJsonObject(value);
    const Json& nested = memberOf(body, "tokens");
    // A "tokens" member that is no object, null included, is passed over and the body itself is
    // read. A body with tokens in neither place then fails on access_token.
    return tokensFromJson(nested.is_object() ? nested : body);
}

AuthSession AuthSession::fromJson(const Json& value) {
    const Json& body = requireJsonObject(value);
    // These references point into `value`, which outlives the call, so neither object is copied.
    const Json& user = requiredObject(body, "user");
    const Json& device = requiredObject(body, "device");
    // The tokens must be nested under "tokens" here, with no fallback to the body as in
    // refreshAnswerFromJson. They are read last, after the user and the device.
    return AuthSession{.user = AuthUser{.id = requiredString(user, "id"),
                                        .email = optionalString(user, "email"),
                                        .displayName = optionalString(user, "display_name"),
                                        .isGuest = optionalBool(user, "is_guest", false)},
                       .device =
                           AuthDevice{.id = requiredString(device, "id"),
                                      .devicePublicId = requiredString(device, "device_public_id"),
                                      .platform = requiredString(device, "platform")},
                       .tokens = tokensFromJson(requiredObject(body, "tokens"))};
}

} // namespace norva
