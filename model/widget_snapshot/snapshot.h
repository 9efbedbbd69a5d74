#pragma once

#include "days/civil_date.h"
#include "days/event.h"
#include "days/json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace norva {

// The one record every widget surface shows, published as
// "widget_snapshot.json" (format version 1).
struct WidgetSnapshot {
    bool empty = false;
    std::optional<std::string> clientId{};
    std::optional<std::string> title{};
    std::optional<std::string> type{};
    std::optional<std::string> targetDate{};
    std::optional<std::string> countedDate{};
    std::optional<std::string> anniversaryFreq{}; // "days", "months" or "years"
    std::optional<int> anniversaryInterval{};
    std::optional<int> totalDays{};
    std::optional<std::string> dayCountKind{}; // "so_far" or "remaining"
    std::optional<bool> includeEndDate{};
    std::optional<int> spanYears{};
    std::optional<int> spanMonths{};
    std::optional<int> spanDays{};
    std::optional<std::string> cover{};
    std::optional<std::string> coverColor{};
    std::optional<std::string> coverEndColor{};
    std::optional<std::string> coverImagePath{};
    bool pinned = false;
    std::optional<std::string> categoryId{};
    std::optional<std::string> categoryName{};
    std::optional<std::string> captionZh{};
    std::optional<std::string> captionEn{};
    std::optional<std::string> locale{};
    std::optional<std::string> appearance{};
    std::string state = "empty"; // "ready", "empty" or "error"
    bool offline = false;
    std::string route = "/";
    std::string link = "norva://open";

    struct ForEvent {
        std::optional<std::string> appearance{};
        std::optional<std::string> captionEn{};
        std::optional<std::string> captionZh{};
        std::optional<std::string> categoryName{};
        std::optional<std::string> locale{};
        bool offline = false;
        CivilDate today;
    };

    // The ready snapshot of a day. Throws only what the date arithmetic
    // throws.
    static WidgetSnapshot forEvent(const Event& day, const ForEvent& with);
    // No day chosen, or the chosen day is gone.
    static WidgetSnapshot emptySnapshot(std::optional<std::string> locale,
                                        std::optional<std::string> appearance);
    // Building or publishing failed.
    static WidgetSnapshot errorSnapshot(std::optional<std::string> locale,
                                        std::optional<std::string> appearance);

    // The ordered object of the file; the day's keys only for a ready one.
    Json toJson() const;
    // Its compact UTF-8 text.
    std::string encode() const;

    friend bool operator==(const WidgetSnapshot&, const WidgetSnapshot&) = default;
};

// The device texts the bridge gathers before building a snapshot.
struct WidgetSnapshotCopy {
    std::string locale;
    std::optional<std::string> captionZh{};
    std::optional<std::string> captionEn{};
    std::string appearance;
};

struct WidgetLanguage {
    static bool isKnown(std::string_view value); // "zh", "en", "system"
};

struct WidgetAppearance {
    static bool isKnown(std::string_view value); // "light", "dark", "system"
};

struct WidgetCoverColor {
    static std::optional<std::string> hexFor(const std::optional<std::string>& coverId);
    static std::optional<std::string> endHexFor(const std::optional<std::string>& coverId);
};

// "norva://events/<id>" and "/events/<id>", the id unchanged.
std::string linkFor(const std::string& clientId);
std::string routeFor(const std::string& clientId);

// The theme's cover preset id when it is one of the eleven known ones.
std::optional<std::string> coverIdOf(const Json& theme);
// "coverImagePath", then "cover_image_path": the first text that is not blank,
// trimmed.
std::optional<std::string> coverImagePathOf(const Json& theme);

// The captions used when a caller passes none.
std::string fallbackCaptionEn(bool countUp, int totalDays);
std::string fallbackCaptionZh(bool countUp, int totalDays);

} // namespace norva

template <>
struct std::hash<norva::WidgetSnapshot> {
    std::size_t operator()(const norva::WidgetSnapshot& snapshot) const;
};
