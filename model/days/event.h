#pragma once

#include "days/anniversary_freq.h"
#include "days/civil_date.h"
#include "days/event_type.h"
#include "days/instant.h"
#include "days/json.h"
#include "days/lunar_date.h"
#include "days/today_memo.h"

#include <memory>
#include <optional>
#include <string>

namespace norva {

// Everything a day is made of, in the order of the record. Build one with
// designated initialisers and hand it to Event, which validates it.
struct EventFields {
    std::optional<std::string> serverId{};
    std::string clientId{};
    std::optional<std::string> categoryServerId{};
    // None means uncategorised.
    std::optional<std::string> categoryClientId{};
    // False only for a day received without a category client id field; a
    // merge then keeps the local category.
    bool categoryClientIdSpecified = true;
    std::string title{};
    EventType type = EventType::countdown;
    CivilDate targetDate;
    bool includeEndDate = false;
    std::optional<AnniversaryFreq> anniversaryFreq{};
    std::optional<int> anniversaryInterval{};
    // A day kept by the lunar calendar; targetDate is then its Gregorian
    // date, and yearly or monthly repeats follow the lunar months.
    std::optional<LunarDate> lunarDate{};
    bool pinned = false;
    // "cover" holds the cover preset id; "coverImagePath" or
    // "cover_image_path" a local picture.
    Json theme = Json::object();
    // Kept, copied and synced unchanged; nothing interprets it.
    Json reminder = Json::object();
    std::optional<std::string> note{};
    Instant updatedAt{};
    std::optional<Instant> deletedAt{};
    bool dirty = false;
};

// The arguments of Event::edited; a field left empty keeps its value.
struct EventEdit {
    std::optional<std::string> serverId{};
    std::optional<std::string> categoryClientId{};
    // Leaves the day without category, whatever categoryClientId says.
    bool clearCategory = false;
    std::optional<bool> pinned{};
    std::optional<Instant> updatedAt{};
    std::optional<Instant> deletedAt{};
    std::optional<bool> dirty{};
};

// A tracked day: a countdown, a count-up or an anniversary. Immutable; copies
// share one body, so lists of days are cheap to copy and to sort. There is no
// field-wise equality: two reads of the same day are different values.
class Event {
public:
    // Normalises the repeat interval and validates the record; throws
    // InvalidArgument for repeat settings that no day may have, for a theme
    // or reminder that is not a map, or for a lunar date that does not exist
    // or whose Gregorian date is not the target date.
    explicit Event(EventFields fields);

    const EventFields& fields() const { return *m_fields; }

    const std::optional<std::string>& serverId() const { return m_fields->serverId; }
    const std::string& clientId() const { return m_fields->clientId; }
    const std::optional<std::string>& categoryServerId() const {
        return m_fields->categoryServerId;
    }
    const std::optional<std::string>& categoryClientId() const {
        return m_fields->categoryClientId;
    }
    bool categoryClientIdSpecified() const { return m_fields->categoryClientIdSpecified; }
    const std::string& title() const { return m_fields->title; }
    EventType type() const { return m_counting.type; }
    const CivilDate& targetDate() const { return m_counting.targetDate; }
    bool includeEndDate() const { return m_counting.includeEndDate; }
    std::optional<AnniversaryFreq> anniversaryFreq() const { return m_counting.anniversaryFreq; }
    std::optional<int> anniversaryInterval() const { return m_counting.anniversaryInterval; }
    const std::optional<LunarDate>& lunarDate() const { return m_fields->lunarDate; }
    bool pinned() const { return m_counting.pinned; }
    const Json& theme() const { return m_fields->theme; }
    const Json& reminder() const { return m_fields->reminder; }
    const std::optional<std::string>& note() const { return m_fields->note; }
    Instant updatedAt() const { return m_fields->updatedAt; }
    const std::optional<Instant>& deletedAt() const { return m_fields->deletedAt; }
    bool dirty() const { return m_fields->dirty; }

    // Live days are those not soft-deleted.
    bool isLive() const { return !m_fields->deletedAt.has_value(); }

    // The day's totalDays for the last today it was counted on.
    const TodayMemo& totalDaysMemo() const { return m_totalDaysMemo; }

    // A copy with the given fields replaced, validated again. Title, date and
    // repeat changes build a new Event from fields() instead.
    Event edited(const EventEdit& edit) const;

private:
    // What every count and the list order read, kept beside the shared body
    // so that sorting a list does not chase a pointer per comparison.
    struct Counting {
        CivilDate targetDate;
        std::optional<int> anniversaryInterval;
        std::optional<AnniversaryFreq> anniversaryFreq;
        EventType type;
        bool includeEndDate;
        bool pinned;
    };

    explicit Event(std::shared_ptr<const EventFields> fields);

    static EventFields validated(EventFields fields);
    static std::optional<int> normalizedAnniversaryInterval(std::optional<AnniversaryFreq> freq,
                                                            std::optional<int> interval,
                                                            EventType type);

    Counting m_counting;
    TodayMemo m_totalDaysMemo;
    std::shared_ptr<const EventFields> m_fields;
};

// The date the day counts towards as of today: its target date, or for a
// repeating anniversary the next occurrence on or after today, by the lunar
// calendar for a lunar day repeating by years or months.
CivilDate nextOccurrenceFor(const Event& day, const CivilDate& today);

} // namespace norva
