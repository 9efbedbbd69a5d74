/*
 * Reads a snapshot page from its text directly into records, without first building a Json for the
 * whole page. Members may come in any order, so each reader collects values as the scanner hands
 * it keys and checks for the required ones afterwards. A repeated or missing required member
 * throws GiveUp, and readSnapshotPage turns any exception from the reading into an empty optional.
 * All readers share one scanner as their cursor, so each branch for a key must consume exactly
 * that key's value.
 */
#include "wire/snapshot_reader.h"

#include "days/anniversary_interval.h"
#include "days/lunar_date.h"
#include "wire/json_scanner.h"
#include "wire/json_util.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva {

namespace {

using GiveUp = JsonScanner::GiveUp;

// The members a record or body knows, each read at most once: a repeated
// one is the parser's to settle (the last one counts there).
template <std::size_t Count>
class KnownMembers {
public:
    // Called before the value is read, so a repeat stops the reading before it can overwrite the
    // first value. `member` must be below Count, or the bitset throws.
    void see(std::size_t member) {
        if (m_seen.test(member)) {
            throw GiveUp{};
        }
        m_seen.set(member);
    }
    bool seen(std::size_t member) const { return m_seen.test(member); }

private:
    std::bitset<Count> m_seen;
};

std::optional<std::string> optionalString(JsonScanner& in) {
    // A null is consumed by this test; any other value is left in place for the string read below.
    if (in.null()) {
        return std::nullopt;
    }
    // Starts out holding an empty string, so that the scanner can write straight into the result.
    std::optional<std::string> text(std::in_place);
    in.string(*text);
    return text;
}

bool optionalBool(JsonScanner& in, bool whenNull) {
    return in.null() ? whenNull : in.boolean();
}

// A timestamp's text as parseTimestamp reads it, in a value kept from one
// record to the next so that reading it makes nothing.
class Stamp {
public:
    Instant read(JsonScanner& in) {
        // Writes into the string inside m_text, and parseTimestamp then takes that same Json. The
        // instant returned does not depend on the buffer, so the next read may reuse it.
        in.string(m_text.get_ref<std::string&>());
        return parseTimestamp(m_text);
    }
    std::optional<Instant> readOptional(JsonScanner& in) {
        if (in.null()) {
            return std::nullopt;
        }
        return read(in);
    }

private:
    // Must start as a string: a default Json is null, and get_ref would throw on it.
    Json m_text = std::string();
};

Json optionalMap(JsonScanner& in) {
    // The value is read whole before its kind is known. Null becomes an empty object, so later
    // code sees a map either way.
    Json value = in.value();
    if (value.is_null()) {
        return Json::object();
    }
    if (!value.is_object()) {
        throw GiveUp{};
    }
    return value;
}

Event readEvent(JsonScanner& in, Stamp& stamp) {
    // The enumerators number the bits in KnownMembers, and the last one, `count`, sizes it. A new
    // member goes before `count`.
    enum Member : std::size_t {
        id,
        clientId,
        categoryId,
        categoryClientId,
        title,
        type,
        targetDate,
        includeEndDate,
        freq,
        interval,
        pinned,
        theme,
        reminder,
        note,
        updatedAt,
        deletedAt,
        lunarDate,
        lunarLeapMonth,
        count
    };
    KnownMembers<count> known;
    // What the text gives, made a day once all of it is read.
    std::optional<std::string> serverId, categoryServerId, categoryClientIdText, titleText,
        freqText, noteText, lunarText;
    std::optional<bool> leapMonthFlag;
    std::string clientIdText, typeText, dateText;
    // These starting values cover a member that is absent and match what null gives below: the end
    // date is included, the day is not pinned, and the maps are empty.
    bool includeEndDateFlag = true;
    bool pinnedFlag = false;
    Json rawInterval, themeMap = Json::object(), reminderMap = Json::object();
    Instant updated{};
    std::optional<Instant> deleted;
    in.object([&](std::string_view key) {
        if (key == "id") {
            known.see(id);
            serverId = optionalString(in);
        } else if (key == "client_id") {
            known.see(clientId);
            in.string(clientIdText);
        } else if (key == "category_id") {
            known.see(categoryId);
            categoryServerId = optionalString(in);
        } else if (key == "category_client_id") {
            known.see(categoryClientId);
            categoryClientIdText = optionalString(in);
        } else if (key == "title") {
            known.see(title);
            titleText = optionalString(in);
        } else if (key == "type") {
            known.see(type);
            in.string(typeText);
        } else if (key == "target_date") {
            known.see(targetDate);
            in.string(dateText);
        } else if (key == "include_end_date") {
            known.see(includeEndDate);
            includeEndDateFlag = optionalBool(in, true);
        } else if (key == "anniversary_freq") {
            known.see(freq);
            freqText = optionalString(in);
        } else if (key == "anniversary_interval") {
            known.see(interval);
            // Kept raw because its reading depends on the frequency, which may come later in the
            // text.
            rawInterval = in.value();
        } else if (key == "lunar_date") {
            known.see(lunarDate);
            lunarText = optionalString(in);
        } else if (key == "lunar_leap_month") {
            known.see(lunarLeapMonth);
            // Three outcomes are kept apart: no flag, false and true. An absent member counts as
            // no flag, like null.
            leapMonthFlag = in.null() ? std::nullopt : std::optional(in.boolean());
        } else if (key == "pinned") {
            known.see(pinned);
            pinnedFlag = optionalBool(in, false);
        } else if (key == "theme") {
            known.see(theme);
            themeMap = optionalMap(in);
        } else if (key == "reminder") {
            known.see(reminder);
            reminderMap = optionalMap(in);
        } else if (key == "note") {
            known.see(note);
            noteText = optionalString(in);
        } else if (key == "updated_at") {
            known.see(updatedAt);
            updated = stamp.read(in);
        } else if (key == "deleted_at") {
            known.see(deletedAt);
            deleted = stamp.readOptional(in);
        } else {
            // The value of an unknown key is still read and dropped; otherwise the scanner would
            // stand on it when the next key is due.
            static_cast<void>(in.value());
        }
    });
    // These four have no usable default. Their locals would look filled in even if the text never
    // named them, so the check goes by the seen bits instead of the values.
    if (!known.seen(clientId) || !known.seen(type) || !known.seen(targetDate) ||
        !known.seen(updatedAt)) {
        throw GiveUp{};
    }
    // The frequency comes first because the interval is read in the light of it.
    const auto freqValue = freqText ? std::optional(parseAnniversaryFreq(*freqText)) : std::nullopt;
    const auto intervalValue = readAnniversaryInterval(rawInterval, freqValue);
    // categoryClientIdSpecified comes from the seen bit because the text alone cannot tell two
    // cases apart: "category_client_id": null gives no text but true, and an absent member gives
    // no text and false. The type, the dates and the lunar date are parsed here, after the whole
    // record, so a bad one throws only once the scanner has passed the record.
    return Event(EventFields{
        .serverId = std::move(serverId),
        .clientId = std::move(clientIdText),
        .categoryServerId = std::move(categoryServerId),
        .categoryClientId = std::move(categoryClientIdText),
        .categoryClientIdSpecified = known.seen(categoryClientId),
        .title = std::move(titleText).value_or(""),
        .type = parseEventType(typeText),
        .targetDate = CivilDate::parse(dateText),
        .includeEndDate = includeEndDateFlag,
        .anniversaryFreq = freqValue,
        // Out-of-range values were rejected above, so the interval fits.
        .anniversaryInterval =
            intervalValue ? std::optional(static_cast<int>(*intervalValue)) : std::nullopt,
        .lunarDate = readLunarDate(lunarText, leapMonthFlag),
        .pinned = pinnedFlag,
        .theme = std::move(themeMap),
        .reminder = std::move(reminderMap),
        .note = std::move(noteText),
        .updatedAt = updated,
        .deletedAt = deleted,
        .dirty = false,
    });
}

Category readCategory(JsonScanner& in, Stamp& stamp) {
    enum Member : std::size_t { id, clientId, name, color, sortOrder, updatedAt, deletedAt, count };
    KnownMembers<count> known;
    // Filled in directly, without the locals an event needs, since no member here depends on
    // another.
    CategoryFields fields;
    in.object([&](std::string_view key) {
        if (key == "id") {
            known.see(id);
            fields.serverId = optionalString(in);
        } else if (key == "client_id") {
            known.see(clientId);
            in.string(fields.clientId);
        } else if (key == "name") {
            known.see(name);
            fields.name = optionalString(in).value_or("");
        } else if (key == "color") {
            known.see(color);
            fields.color = optionalString(in);
        } else if (key == "sort_order") {
            known.see(sortOrder);
            // Read as a Json because null, an integer and anything else are handled differently.
            // is_number_integer is true for unsigned values as well, so 3 passes however it is
            // stored, while 3.5 gives up.
            const Json order = in.value();
            if (order.is_null()) {
                fields.sortOrder = 0;
            } else if (order.is_number_integer()) {
                // The scanner takes only integers that fit.
                fields.sortOrder = order.get<std::int64_t>();
            } else {
                throw GiveUp{};
            }
        } else if (key == "updated_at") {
            known.see(updatedAt);
            fields.updatedAt = stamp.read(in);
        } else if (key == "deleted_at") {
            known.see(deletedAt);
            fields.deletedAt = stamp.readOptional(in);
        } else {
            static_cast<void>(in.value());
        }
    });
    if (!known.seen(clientId) || !known.seen(updatedAt)) {
        throw GiveUp{};
    }
    fields.dirty = false;
    return Category(std::move(fields));
}

// A list member: null is empty.
template <typename Record, typename Read>
std::vector<Record> listOf(JsonScanner& in, Read read) {
    std::vector<Record> records;
    if (in.null()) {
        return records;
    }
    // One stamp serves the whole list, so its text buffer is reused from record to record.
    Stamp stamp;
    in.list([&] { records.push_back(read(in, stamp)); });
    return records;
}

SnapshotPage readPage(JsonScanner& in) {
    enum Member : std::size_t { categories, events, cursor, serverTime, hasMore, nextPage, count };
    KnownMembers<count> known;
    SnapshotPage page;
    Stamp stamp;
    // The list readers run inside this callback on the same scanner and must leave it just past
    // their list, where the page's next member follows.
    in.object([&](std::string_view key) {
        if (key == "categories") {
            known.see(categories);
            page.categories = listOf<Category>(in, readCategory);
        } else if (key == "events") {
            known.see(events);
            page.events = listOf<Event>(in, readEvent);
        } else if (key == "cursor") {
            known.see(cursor);
            in.string(page.cursor);
        } else if (key == "server_time") {
            known.see(serverTime);
            page.serverTime = stamp.read(in);
        } else if (key == "has_more") {
            known.see(hasMore);
            page.hasMore = optionalBool(in, false);
        } else if (key == "next_page") {
            known.see(nextPage);
            page.nextPage = optionalString(in);
        } else {
            static_cast<void>(in.value());
        }
    });
    // Asked once the outer object is closed, since a page has to be the entire text. The two list
    // functions at the end have no such step: they read one list and leave the rest to their
    // caller.
    in.end();
    // Only the cursor and the server time are required. Without the others the page keeps its
    // defaults: empty lists, no more pages and no next page.
    if (!known.seen(cursor) || !known.seen(serverTime)) {
        throw GiveUp{};
    }
    return page;
}

} // namespace

// An empty optional means that this reading failed, not that the page is empty; a page without
// records still comes back as a SnapshotPage.
std::optional<SnapshotPage> readSnapshotPage(std::string_view text) {
    JsonScanner in(text);
    try {
        return readPage(in);
    } catch (...) {
        // Given up, or a record that breaks a rule: the full reading says
        // what is wrong, with the same words as for any other answer.
        return std::nullopt;
    }
}

// Nothing is caught here: GiveUp and format errors reach the caller, who must be ready for both. A
// null in place of the list gives an empty vector.
std::vector<Event> scanEventList(JsonScanner& in) {
    return listOf<Event>(in, readEvent);
}

// Passes exceptions on and treats null in the same way as scanEventList.
std::vector<Category> scanCategoryList(JsonScanner& in) {
    return listOf<Category>(in, readCategory);
}

} // namespace norva
