/*
 * Reads iCalendar text into days, deciding event by event what can be kept. readIcsText counts the
 * events before parsing, then walks the parsed calendar: an event either passes every check and
 * becomes a day, or is recorded as skipped with its summary and the first reason met, so the order
 * of the checks decides which reason the user sees. The helpers report a failed check through an
 * empty optional or a Reason instead of throwing, which lets one bad event be passed over while
 * the rest are read.
 */
#include "ics_import.h"

#include "backup/whole_file.h"
#include "clamped_dates.h"
#include "days/anniversary_freq.h"
#include "days/event_type.h"
#include "days/uuid_text.h"
#include "ical_ownership.h"
#include "ics_names.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

namespace norva {

namespace {

using Reason = SkippedEvent::Reason;

// How many events the text holds, counted on its lines before libical
// builds any of them.
std::size_t eventCount(std::string_view text) {
    static constexpr std::string_view begin = "BEGIN:VEVENT";
    std::size_t count = 0;
    for (std::size_t at = text.find(begin); at != std::string_view::npos;
         at = text.find(begin, at + begin.size())) {
        // A match counts only at the start of a line, so the same words inside a summary or note
        // do not add to the total.
        if (at == 0 || text[at - 1] == '\n') {
            ++count;
        }
    }
    return count;
}

// Tests the shape alone: 36 characters, hyphens at positions 8, 13, 18 and 23, hexadecimal digits
// elsewhere. The version and variant digits are not looked at.
bool looksLikeUuid(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // isxdigit is undefined for negative values, which a plain char can hold for non-ASCII
        // text, hence the cast.
        if (hyphen ? c != '-' : !(std::isxdigit(static_cast<unsigned char>(c)))) {
            return false;
        }
    }
    return true;
}

// The seed is a parameter so that one text can give two different hashes. The multiplication wraps
// modulo 2^64, as unsigned arithmetic does.
std::uint64_t fnv1a(std::string_view text, std::uint64_t seed) {
    std::uint64_t hash = seed;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// A day's client id from its event's UID: a calendar exported here gives the
// days' own ids back; any other UID always gives the same id, so a second
// import of the same file matches the days of the first.
std::string clientIdFor(std::string_view uid) {
    if (looksLikeUuid(uid)) {
        return std::string(uid);
    }
    std::array<unsigned char, 16> bytes{};
    // Two 64-bit hashes of the same UID fill the 16 bytes. Changing a seed, the hash or the byte
    // order below would give other ids, and calendars imported earlier would no longer match their
    // days.
    const std::uint64_t halves[2] = {fnv1a(uid, 0xcbf29ce484222325ull),
                                     fnv1a(uid, 0x84222325cbf29ce4ull)};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Bytes are taken lowest first: byte 0 is the low eight bits of the first half, byte 8
        // those of the second. Shifting keeps the result independent of the machine's byte order.
        bytes[i] = static_cast<unsigned char>(halves[i / 8] >> (8 * (i % 8)));
    }
    return uuidV4Text(bytes);
}

// Reads the first property of that kind; a missing property and one without text both give an
// empty string.
std::string textOf(icalcomponent* event, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    // The value's text, its escapes undone.
    const char* text = property ? icalvalue_get_text(icalproperty_get_value(property)) : nullptr;
    return text ? text : "";
}

// The instant of a stamp, if it lies in the years a day can hold: a stamp
// such as month 61 would not fit an instant.
std::optional<Instant> instantOf(icaltimetype time) {
    constexpr std::int64_t firstSecond = -62135596800; // 0001-01-01T00:00:00Z
    constexpr std::int64_t lastSecond = 32535215999;   // 3000-12-31T23:59:59Z
    // This is a coarse check of each number by itself: a day of 31 passes for any month.
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31) {
        return std::nullopt;
    }
    const std::int64_t seconds = icaltime_as_timet_with_zone(time, icaltimezone_get_utc_timezone());
    if (seconds < firstSecond || seconds > lastSecond) {
        return std::nullopt;
    }
    return Instant(std::chrono::seconds(seconds));
}

// When the event was last changed, for the newer-edit rule of the merge.
Instant updatedAtOf(icalcomponent* event, Instant now) {
    // LAST-MODIFIED is preferred to DTSTAMP. A null, invalid or out-of-range stamp moves on to the
    // next property, and if neither serves, the time of the import stands in.
    for (const icalproperty_kind kind : {ICAL_LASTMODIFIED_PROPERTY, ICAL_DTSTAMP_PROPERTY}) {
        if (icalproperty* property = icalcomponent_get_first_property(event, kind)) {
            const icaltimetype time = icalvalue_get_datetime(icalproperty_get_value(property));
            if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) {
                continue;
            }
            if (const std::optional<Instant> instant = instantOf(time)) {
                return *instant;
            }
        }
    }
    return now;
}

// The first property with Norva's name decides: if its value is not a known kind, the result is
// empty and later properties are not tried.
std::optional<EventType> kindNamed(icalcomponent* event) {
    for (icalproperty* property = icalcomponent_get_first_property(event, ICAL_X_PROPERTY);
         property; property = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(property);
        const char* value = icalproperty_get_x(property);
        if (name && value && std::strcmp(name, icsKindProperty) == 0) {
            try {
                return parseEventType(value);
            } catch (const FormatError&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

// libical ends each BY list with ICAL_RECURRENCE_ARRAY_MAX, so finding it in the first slot means
// the list is empty. FREQ=MONTHLY;BYMONTHDAY=15 fails this test even for an event that starts on
// the 15th.
bool onlyFrequencyAndInterval(const icalrecurrencetype& rule) {
    const auto unset = [](const short* values) {
        return values[0] == ICAL_RECURRENCE_ARRAY_MAX;
    };
    return rule.count == 0 && icaltime_is_null_time(rule.until) && unset(rule.by_second) &&
           unset(rule.by_minute) && unset(rule.by_hour) && unset(rule.by_day) &&
           unset(rule.by_month_day) && unset(rule.by_year_day) && unset(rule.by_week_no) &&
           unset(rule.by_month) && unset(rule.by_set_pos);
}

// The interval counts in units of freq, with weeks already turned into days.
struct Repeat {
    AnniversaryFreq freq;
    int interval;
};

// The repeat Norva can keep, or why it cannot.
std::variant<std::monostate, Repeat, Reason> repeatOf(icalcomponent* event,
                                                      const CivilDate& start) {
    // Listed dates (a lunar day exported by Norva among them) follow no
    // rule a day can keep.
    if (icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY)) {
        return Reason::unrepresentableRule;
    }
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    // The empty alternative means a single event, which readIcsText keeps as a countdown or
    // count-up.
    if (!property) {
        return std::monostate{};
    }
    // A day holds one frequency and interval, so a second rule cannot be kept beside the first.
    if (icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
        return Reason::unrepresentableRule;
    }
    const icalrecurrencetype rule = icalproperty_get_rrule(property);
    if (rule.freq == ICAL_NO_RECURRENCE || rule.interval < 1) {
        return Reason::unreadable;
    }
    // A rule without RSCALE counts as Gregorian.
    if (!onlyFrequencyAndInterval(rule) ||
        (rule.rscale && std::strcmp(rule.rscale, "GREGORIAN") != 0)) {
        return Reason::unrepresentableRule;
    }
    Repeat repeat{AnniversaryFreq::day, rule.interval};
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
        break;
    case ICAL_WEEKLY_RECURRENCE:
        // A rule for every 2 weeks becomes 14 days, which repeatRule writes as weekly again on
        // export. The upper limit is checked further down, on the number of days.
        repeat.interval *= 7;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        repeat.freq = AnniversaryFreq::month;
        break;
    case ICAL_YEARLY_RECURRENCE:
        repeat.freq = AnniversaryFreq::year;
        break;
    default:
        return Reason::unrepresentableRule;
    }
    // Norva keeps a date a month lacks on its last day; a plain rule skips
    // that month instead, which no day here can do.
    const bool skipsBackward = rule.rscale && rule.skip == ICAL_SKIP_BACKWARD;
    // A yearly repeat from 29 February or a monthly one from the 31st needs SKIP=BACKWARD; a
    // monthly one from the 15th is kept without it.
    if (dateMayBeMissing(repeat.freq, start) && !skipsBackward) {
        return Reason::unrepresentableRule;
    }
    if (repeat.interval > maxAnniversaryInterval(repeat.freq)) {
        return Reason::unrepresentableRule;
    }
    return repeat;
}

// A missing DTSTART, one with a time of day and a date CivilDate refuses all give nothing, and the
// caller reports them alike as notAllDay.
std::optional<CivilDate> allDayStart(icalcomponent* event) {
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!property) {
        return std::nullopt;
    }
    const icaltimetype start = icalproperty_get_dtstart(property);
    if (!start.is_date || icaltime_is_null_time(start)) {
        return std::nullopt;
    }
    try {
        return CivilDate(start.year, start.month, start.day);
    } catch (const InvalidArgument&) {
        return std::nullopt;
    }
}

} // namespace

IcsImport readIcsText(std::string_view text, Instant now) {
    if (eventCount(text) > maxIcsEvents) {
        throw IcsFileError(IcsFileError::Problem::tooManyEvents, "The calendar holds more than " +
                                                                     std::to_string(maxIcsEvents) +
                                                                     " events");
    }
    // The parser wants a null-terminated string, which a string_view does not promise.
    const std::string copy(text);
    OwnedIcalComponent calendar(icalparser_parse_string(copy.c_str()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        throw IcsFileError(IcsFileError::Problem::notACalendar, "Not an iCalendar file");
    }
    IcsImport imported;
    std::unordered_set<std::string> seen;
    // The position of this walk is kept inside the calendar component, so the loop body must not
    // start another walk over the calendar's children.
    for (icalcomponent* event =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const std::string summary = textOf(event, ICAL_SUMMARY_PROPERTY);
        const auto skip = [&](Reason reason) {
            imported.skipped.push_back({summary, reason});
        };
        // libical drops a property it cannot read and leaves a note in its
        // place: the event without it would not be the one in the file.
        if (icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY)) {
            skip(Reason::unreadable);
            continue;
        }
        // RECURRENCE-ID marks one altered occurrence of a series, not a day of its own.
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            skip(Reason::changedOccurrence);
            continue;
        }
        const std::optional<CivilDate> start = allDayStart(event);
        if (!start) {
            skip(Reason::notAllDay);
            continue;
        }
        if (start->year() > lastIcsYear) {
            skip(Reason::unreadable);
            continue;
        }
        const auto repeat = repeatOf(event, *start);
        if (const auto* reason = std::get_if<Reason>(&repeat)) {
            skip(*reason);
            continue;
        }
        const std::string uid = textOf(event, ICAL_UID_PROPERTY);
        // An event without a UID is named by its summary and date: "Exam" on 2025-06-07 is hashed
        // as "Exam2025-06-07". Two such events with the same summary and date therefore share an
        // id, and the second is skipped.
        const std::string clientId = clientIdFor(uid.empty() ? summary + start->toIso() : uid);
        // Events skipped by the earlier checks have not entered the set, so they do not block a
        // later, readable event with the same UID.
        if (!seen.insert(clientId).second) {
            skip(Reason::repeated);
            continue;
        }
        EventFields fields{.clientId = clientId,
                           .categoryClientIdSpecified = false,
                           .title = summary,
                           .type = EventType::countdown,
                           .targetDate = *start,
                           .updatedAt = updatedAtOf(event, now)};
        const std::string note = textOf(event, ICAL_DESCRIPTION_PROPERTY);
        if (!note.empty()) {
            fields.note = note;
        }
        // A rule outweighs the kind property, which serves only to tell a count-up from a
        // countdown among single events.
        if (const auto* kept = std::get_if<Repeat>(&repeat)) {
            fields.type = EventType::anniversary;
            fields.anniversaryFreq = kept->freq;
            fields.anniversaryInterval = kept->interval;
        } else if (kindNamed(event) == EventType::countUp) {
            fields.type = EventType::countUp;
        }
        imported.days.emplace_back(std::move(fields));
    }
    return imported;
}

IcsImport readIcsFile(const std::filesystem::path& file, Instant now) {
    // The string returned by readWholeFile lives until the call ends, so the view passed on stays
    // valid throughout.
    return readIcsText(readWholeFile(file, maxIcsFileBytes), now);
}

} // namespace norva
