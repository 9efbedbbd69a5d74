/*
 * Turns days into iCalendar text by building a tree of libical components and serialising it once
 * at the end. icsCalendarText makes one event per day and asks repeatRule for its rule; an
 * anniversary that follows the lunar calendar gets no rule and has its coming dates listed one by
 * one instead. Properties belong to their event and events to the calendar once attached, so the
 * root and the final string are what the code wraps in an owner.
 */
#include "ics_export.h"

#include "clamped_dates.h"
#include "days/errors.h"
#include "days/event_type.h"
#include "ical_ownership.h"
#include "ics_names.h"

#include <chrono>
#include <cstdlib>

namespace norva {

namespace {

// Setting is_date makes libical write a plain date without a time of day, which is what makes the
// event all-day.
icaltimetype icalDate(const CivilDate& date) {
    icaltimetype time = icaltime_null_date();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.is_date = 1;
    return time;
}

// iCalendar stamps hold whole seconds, so any fraction is cut off here.
icaltimetype icalUtc(Instant instant) {
    const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(instant);
    return icaltime_from_timet_with_zone(seconds.time_since_epoch().count(), 0,
                                         icaltimezone_get_utc_timezone());
}

// Gives an empty string when no category in the list matches the day; the caller then writes no
// category at all.
std::string categoryName(const std::vector<Category>& categories, const Event& day) {
    for (const Category& category : categories) {
        if (day.categoryClientId() == category.clientId()) {
            return category.name();
        }
    }
    return "";
}

// A repeat counted in days runs the same in both calendars, so a lunar day repeating by day still
// gets an ordinary rule.
bool repeatsByLunarCalendar(const Event& day) {
    return day.lunarDate() && day.anniversaryFreq() &&
           *day.anniversaryFreq() != AnniversaryFreq::day;
}

// A lunar day moves in the Gregorian calendar in a way no Gregorian rule
// says, and few calendars read RSCALE=CHINESE (whose reckoning in ICU is a
// day off in some years): its coming dates are listed instead, as Norva's own
// lunar calendar gives them, for the years a calendar is looked ahead in.
void addLunarOccurrences(icalcomponent* event, const Event& day, Instant now) {
    // With now in 2025 the last year listed is 2055; the first occurrence after it ends the loop.
    constexpr int yearsListed = 30;
    const int lastYear =
        static_cast<int>(
            std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year()) +
        yearsListed;
    // The target date itself is already the event's DTSTART, so the listing begins one day later.
    CivilDate from = CivilDate::fromDayNumber(day.targetDate().dayNumber() + 1);
    // When the lunar calendar runs out, the dates added so far stay on the event.
    try {
        while (true) {
            const CivilDate occurrence = nextOccurrenceFor(day, from);
            if (occurrence.year() > lastYear) {
                return;
            }
            icaldatetimeperiodtype date{};
            date.time = icalDate(occurrence);
            date.period = icalperiodtype_null_period();
            icalcomponent_add_property(event, icalproperty_new_rdate(date));
            // Stepping one day past the date just listed is what moves the search forward; without
            // it the loop could find the same date again.
            from = CivilDate::fromDayNumber(occurrence.dayNumber() + 1);
        }
    } catch (const InvalidArgument&) {
        // The lunar calendar ends at its last supported year.
    }
}

} // namespace

std::optional<std::string> repeatRule(const Event& day) {
    if (day.type() != EventType::anniversary || !day.anniversaryFreq() ||
        repeatsByLunarCalendar(day)) {
        return std::nullopt;
    }
    const int interval = day.anniversaryInterval().value_or(1);
    std::string rule;
    switch (*day.anniversaryFreq()) {
    case AnniversaryFreq::day:
        // An interval of 14 days gives FREQ=WEEKLY;INTERVAL=2 and one of 10 gives
        // FREQ=DAILY;INTERVAL=10. Returning here bypasses the SKIP suffix, which a count of days
        // has no use for.
        return interval % 7 == 0 ? "FREQ=WEEKLY;INTERVAL=" + std::to_string(interval / 7)
                                 : "FREQ=DAILY;INTERVAL=" + std::to_string(interval);
    case AnniversaryFreq::month:
        rule = "FREQ=MONTHLY;INTERVAL=" + std::to_string(interval);
        break;
    case AnniversaryFreq::year:
        rule = "FREQ=YEARLY;INTERVAL=" + std::to_string(interval);
        break;
    }
    // A monthly repeat from 31 January gets the suffix, so February's occurrence falls on its last
    // day; one from 28 January does not need it.
    if (dateMayBeMissing(*day.anniversaryFreq(), day.targetDate())) {
        rule += ";RSCALE=GREGORIAN;SKIP=BACKWARD";
    }
    return rule;
}

std::string icsCalendarText(const std::vector<Event>& days, const std::vector<Category>& categories,
                            Instant now) {
    OwnedIcalComponent calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(icsProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype stamp = icalUtc(now);
    for (const Event& day : days) {
        if (day.targetDate().year() > lastIcsYear) {
            continue;
        }
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(event, icalproperty_new_uid(day.clientId().c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        icalcomponent_add_property(event, icalproperty_new_lastmodified(icalUtc(day.updatedAt())));
        // An empty value reads back as a fault of the file.
        if (!day.title().empty()) {
            icalcomponent_add_property(event, icalproperty_new_summary(day.title().c_str()));
        }
        if (day.note() && !day.note()->empty()) {
            icalcomponent_add_property(event, icalproperty_new_description(day.note()->c_str()));
        }
        if (const std::string category = categoryName(categories, day); !category.empty()) {
            icalcomponent_add_property(event, icalproperty_new_categories(category.c_str()));
        }
        const icaltimetype start = icalDate(day.targetDate());
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        // DTEND is exclusive: an all-day event on 1 March ends on 2 March.
        icalcomponent_add_property(event, icalproperty_new_dtend(icaltime_add(
                                              start, icaldurationtype_from_int(24 * 60 * 60))));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        if (const auto rule = repeatRule(day)) {
            const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rule->c_str());
            icalcomponent_add_property(event, icalproperty_new_rrule(recurrence));
            // The property holds a copy of the calendar scale's name.
            std::free(recurrence.rscale);
        } else if (day.type() == EventType::anniversary && repeatsByLunarCalendar(day)) {
            addLunarOccurrences(event, day, now);
        }
        // The property is made from its value first and named afterwards; kindNamed in the
        // importer finds it by that name.
        icalproperty* kind = icalproperty_new_x(std::string(wireName(day.type())).c_str());
        icalproperty_set_x_name(kind, icsKindProperty);
        icalcomponent_add_property(event, kind);
        icalcomponent_add_component(calendar.get(), event);
    }
    // The _r form hands the buffer to the caller, whereas the plain call keeps it in libical's own
    // recycled memory.
    const OwnedIcalString text(icalcomponent_as_ical_string_r(calendar.get()));
    return text ? std::string(text.get()) : std::string();
}

} // namespace norva
