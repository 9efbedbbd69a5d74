/*
 * Builds validated, immutable days and finds the date each one counts towards. Public construction
 * and edited() both pass through validated(), which settles the repeat interval before the record
 * is frozen behind a shared pointer. The date lookup then relies on those checks and chooses
 * between the lunar and the Gregorian calendar.
 */
#include "days/event.h"

#include "days/anniversary_interval.h"
#include "days/date_math.h"
#include "days/errors.h"
#include "days/lunar_calendar.h"

namespace norva {

namespace {

void requireMap(const Json& value, const char* name) {
    if (!value.is_object()) {
        throw InvalidArgument(std::string(name) + " must be a map", name);
    }
}

} // namespace

Event::Event(EventFields fields)
    : Event(std::make_shared<const EventFields>(validated(std::move(fields)))) {}

// Reads the body before moving it, which works because m_counting is declared, and so initialised,
// ahead of m_fields. The memo starts empty, so a count remembered for another record is not
// carried over.
Event::Event(std::shared_ptr<const EventFields> fields)
    : m_counting{fields->targetDate, fields->anniversaryInterval, fields->anniversaryFreq,
                 fields->type,       fields->includeEndDate,      fields->pinned}
    , m_fields(std::move(fields)) {}

EventFields Event::validated(EventFields fields) {
    fields.anniversaryInterval = normalizedAnniversaryInterval(
        fields.anniversaryFreq, fields.anniversaryInterval, fields.type);
    requireMap(fields.theme, "theme");
    requireMap(fields.reminder, "reminder");
    // The two dates must agree because lunar repeats are computed from lunarDate while other
    // counts read targetDate.
    if (fields.lunarDate && LunarCalendar::toGregorian(*fields.lunarDate) != fields.targetDate) {
        throw InvalidArgument("targetDate must be the Gregorian date of lunar " +
                                  lunarDateText(*fields.lunarDate),
                              "targetDate", fields.targetDate.toIso());
    }
    return fields;
}

Event Event::edited(const EventEdit& edit) const {
    EventFields copy = *m_fields;
    // An empty optional means "keep", so an edit can set a server id or a deletion time but cannot
    // remove one.
    copy.serverId = edit.serverId ? edit.serverId : copy.serverId;
    if (edit.clearCategory) {
        copy.categoryServerId.reset();
        copy.categoryClientId.reset();
        // Marks the missing category as deliberate; with false, a merge would keep the local
        // category instead.
        copy.categoryClientIdSpecified = true;
    } else if (edit.categoryClientId) {
        copy.categoryClientId = edit.categoryClientId;
    }
    copy.pinned = edit.pinned.value_or(copy.pinned);
    copy.updatedAt = edit.updatedAt.value_or(copy.updatedAt);
    copy.deletedAt = edit.deletedAt ? edit.deletedAt : copy.deletedAt;
    copy.dirty = edit.dirty.value_or(copy.dirty);
    return Event(std::move(copy));
}

std::optional<int> Event::normalizedAnniversaryInterval(std::optional<AnniversaryFreq> freq,
                                                        std::optional<int> interval,
                                                        EventType type) {
    if (type == EventType::anniversary) {
        if (freq) {
            // A repeat without an interval means every single unit, so yearly with none is stored
            // as 1.
            return static_cast<int>(checkedAnniversaryInterval(*freq, interval.value_or(1)));
        }
        if (interval) {
            throw InvalidArgument("anniversaryInterval requires anniversaryFreq (repeat off)",
                                  "anniversaryInterval", std::int64_t{*interval});
        }
        return std::nullopt;
    }
    if (freq) {
        throw InvalidArgument("anniversaryFreq is only valid for anniversary", "anniversaryFreq",
                              std::string(wireName(*freq)));
    }
    if (interval) {
        throw InvalidArgument("anniversaryInterval is only valid for anniversary",
                              "anniversaryInterval", std::int64_t{*interval});
    }
    return std::nullopt;
}

CivilDate nextOccurrenceFor(const Event& day, const CivilDate& today) {
    const auto freq = day.anniversaryFreq();
    // Without a repeat the target date stands even when it has passed, so the count can turn
    // negative.
    if (!freq) {
        return day.targetDate();
    }
    // Daily repeats step the same in both calendars, so a lunar day uses the Gregorian path for
    // them.
    if (day.lunarDate() && *freq != AnniversaryFreq::day) {
        return LunarCalendar::nextOccurrence(*day.lunarDate(), *freq,
                                             day.anniversaryInterval().value_or(1), today);
    }
    return GregorianDateMath::nextAnniversary(*freq, day.anniversaryInterval().value_or(1),
                                              day.targetDate(), today);
}

} // namespace norva
