#pragma once

#include "days/anniversary_freq.h"

#include <array>
#include <optional>
#include <string_view>

namespace norva {

// The keys of "widget_snapshot.json", the one list the app writes and every
// reader (the mini windows, the Windows host) reads by. Plain C++ only, for
// the Windows programs that link nothing else. A key is never renamed or
// given another type: the mini window of an older app version reads the file.
struct SnapshotKey {
    // The head, in every snapshot.
    static constexpr const char* version = "version";
    static constexpr const char* empty = "empty";
    static constexpr const char* state = "state";
    static constexpr const char* offline = "offline";
    static constexpr const char* locale = "locale";
    static constexpr const char* appearance = "appearance";
    static constexpr const char* emptyLabelZh = "empty_label_zh";
    static constexpr const char* emptyLabelEn = "empty_label_en";
    static constexpr const char* route = "route";
    static constexpr const char* link = "link";
    // The day, in a ready snapshot only.
    static constexpr const char* clientId = "client_id";
    static constexpr const char* title = "title";
    static constexpr const char* type = "type";
    static constexpr const char* targetDate = "target_date";
    static constexpr const char* countedDate = "counted_date";
    static constexpr const char* anniversaryFreq = "anniversary_freq";
    static constexpr const char* anniversaryInterval = "anniversary_interval";
    static constexpr const char* includeEndDate = "include_end_date";
    static constexpr const char* pinned = "pinned";
    static constexpr const char* totalDays = "total_days";
    static constexpr const char* dayCountKind = "day_count_kind";
    static constexpr const char* spanYears = "span_years";
    static constexpr const char* spanMonths = "span_months";
    static constexpr const char* spanDays = "span_days";
    static constexpr const char* unitZh = "unit_zh";
    static constexpr const char* unitEn = "unit_en";
    static constexpr const char* captionZh = "caption_zh";
    static constexpr const char* captionEn = "caption_en";
    static constexpr const char* cover = "cover";
    static constexpr const char* coverColor = "cover_color";
    static constexpr const char* coverEndColor = "cover_end_color";
    static constexpr const char* coverImagePath = "cover_image_path";
    static constexpr const char* categoryId = "category_id";
    static constexpr const char* categoryName = "category_name";
};

// Every key above, in the order the app writes them.
inline constexpr std::array<std::string_view, 34> snapshotKeys = {
    SnapshotKey::version,
    SnapshotKey::empty,
    SnapshotKey::state,
    SnapshotKey::offline,
    SnapshotKey::locale,
    SnapshotKey::appearance,
    SnapshotKey::emptyLabelZh,
    SnapshotKey::emptyLabelEn,
    SnapshotKey::route,
    SnapshotKey::link,
    SnapshotKey::clientId,
    SnapshotKey::title,
    SnapshotKey::type,
    SnapshotKey::targetDate,
    SnapshotKey::countedDate,
    SnapshotKey::anniversaryFreq,
    SnapshotKey::anniversaryInterval,
    SnapshotKey::includeEndDate,
    SnapshotKey::pinned,
    SnapshotKey::totalDays,
    SnapshotKey::dayCountKind,
    SnapshotKey::spanYears,
    SnapshotKey::spanMonths,
    SnapshotKey::spanDays,
    SnapshotKey::unitZh,
    SnapshotKey::unitEn,
    SnapshotKey::captionZh,
    SnapshotKey::captionEn,
    SnapshotKey::cover,
    SnapshotKey::coverColor,
    SnapshotKey::coverEndColor,
    SnapshotKey::coverImagePath,
    SnapshotKey::categoryId,
    SnapshotKey::categoryName,
};

// The values of "day_count_kind": a count-up counts the days so far, every
// other day the days remaining to its counted date.
inline constexpr std::string_view soFarCount = "so_far";
inline constexpr std::string_view remainingCount = "remaining";

// "anniversary_freq" as the snapshot writes it.
constexpr std::string_view snapshotFreqName(AnniversaryFreq freq) {
    switch (freq) {
    case AnniversaryFreq::day:
        return "days";
    case AnniversaryFreq::month:
        return "months";
    case AnniversaryFreq::year:
        break;
    }
    return "years";
}

// The unit of a snapshot's "anniversary_freq": the plural the app writes,
// and the singular and adverb forms that readers have always taken too.
constexpr std::optional<AnniversaryFreq> snapshotFreqOf(std::string_view text) {
    if (text == "days" || text == "day") {
        return AnniversaryFreq::day;
    }
    if (text == "months" || text == "month" || text == "monthly") {
        return AnniversaryFreq::month;
    }
    if (text == "years" || text == "year" || text == "yearly") {
        return AnniversaryFreq::year;
    }
    return std::nullopt;
}

} // namespace norva
