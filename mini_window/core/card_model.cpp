#include "card_model.h"

#include "days/day_number.h"
#include "snapshot_text.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace norva::mini {

namespace {

struct CoverPreset {
    std::string_view id;
    Rgb start;
    std::optional<Rgb> end;
};

constexpr std::array<CoverPreset, 10> coverPresets = {{
    {"dawn", {0xF6, 0xD3, 0xC4}, std::nullopt},
    {"dusk", {0x3E, 0x4C, 0x6B}, std::nullopt},
    {"mint", {0xD5, 0xED, 0xE3}, std::nullopt},
    {"lavender", {0xDD, 0xD6, 0xF5}, std::nullopt},
    {"slate", {0x5E, 0x6A, 0x72}, std::nullopt},
    {"coral", {0xE9, 0x89, 0x7A}, std::nullopt},
    {"sunrise", {0xFF, 0xD7, 0xA8}, Rgb{0xE3, 0x6B, 0x4A}},
    {"ocean", {0x8E, 0xC8, 0xE6}, Rgb{0x1D, 0x4E, 0x89}},
    {"forest", {0xC6, 0xE5, 0xD4}, Rgb{0x1E, 0x6B, 0x45}},
    {"duskGlow", {0x6C, 0x5B, 0x95}, Rgb{0xE0, 0x7A, 0x4C}},
}};

bool validDate(std::int64_t year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= lastDayOfMonth(year, month);
}

// "DDDD-DD-DD" naming a real date.
std::optional<CivilFields> dateOf(const std::optional<std::string>& text) {
    if (!text || text->size() != 10 || (*text)[4] != '-' || (*text)[7] != '-') {
        return std::nullopt;
    }
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if ((*text)[i] < '0' || (*text)[i] > '9') {
            return std::nullopt;
        }
    }
    const int year = std::stoi(text->substr(0, 4));
    const int month = std::stoi(text->substr(5, 2));
    const int day = std::stoi(text->substr(8, 2));
    if (!validDate(year, month, day)) {
        return std::nullopt;
    }
    return CivilFields{year, month, day};
}

std::int64_t dayOf(const CivilFields& date) {
    return daysFromCivil(date.year, date.month, date.day);
}

std::string isoOf(const CivilFields& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year), date.month,
                  date.day);
    return text;
}

CivilFields clamped(std::int64_t year, int month, int day) {
    return CivilFields{year, month, std::min(day, lastDayOfMonth(year, month))};
}

enum class Unit { day, month, year };

std::optional<Unit> unitOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    if (*text == "days" || *text == "day") {
        return Unit::day;
    }
    if (*text == "months" || *text == "month" || *text == "monthly") {
        return Unit::month;
    }
    if (*text == "years" || *text == "year" || *text == "yearly") {
        return Unit::year;
    }
    return std::nullopt;
}

// The next occurrence on or after today of an anniversary stepping every
// `interval` units from `anchor`; none past 9999.
std::optional<CivilFields> nextOccurrence(const CivilFields& anchor, Unit unit,
                                          std::int64_t interval, const CivilFields& today) {
    if (dayOf(anchor) >= dayOf(today)) {
        return anchor;
    }
    const auto stepped = [&](std::int64_t k) -> CivilFields {
        if (unit == Unit::month) {
            const std::int64_t index = anchor.month - 1 + k * interval;
            return clamped(anchor.year + index / 12, static_cast<int>(index % 12) + 1, anchor.day);
        }
        return clamped(anchor.year + k * interval, anchor.month, anchor.day);
    };
    CivilFields next{};
    if (unit == Unit::day) {
        const std::int64_t distance = dayOf(today) - dayOf(anchor);
        const std::int64_t steps = (distance + interval - 1) / interval;
        next = civilFromDays(dayOf(anchor) + steps * interval);
    } else {
        const std::int64_t apart = unit == Unit::month ? (today.year * 12 + today.month) -
                                                             (anchor.year * 12 + anchor.month)
                                                       : today.year - anchor.year;
        const std::int64_t k = apart > 0 ? (apart + interval - 1) / interval : 0;
        next = stepped(k);
        if (dayOf(next) < dayOf(today)) {
            next = stepped(k + 1);
        }
    }
    if (next.year < 1 || next.year > 9999) {
        return std::nullopt;
    }
    return next;
}

void rollAnniversaryForward(SnapshotText& text, const CivilFields& today) {
    if (text.strictString("day_count_kind") == "so_far") {
        return;
    }
    const auto counted = dateOf(text.strictString("counted_date"));
    const auto unit = unitOf(text.escapedString("anniversary_freq"));
    const auto interval = text.integer("anniversary_interval");
    const auto target = dateOf(text.escapedString("target_date"));
    if (!counted || dayOf(*counted) >= dayOf(today) || !unit || !interval || *interval <= 0 ||
        *interval > 0x7FFFFFFF || (text.escapedString("type") != "anniversary" && !target)) {
        return;
    }
    const auto next = nextOccurrence(target ? *target : *counted, *unit, *interval, today);
    if (!next) {
        return;
    }
    const std::string iso = isoOf(*next);
    if (iso != text.strictString("counted_date")) {
        text.replaceString("counted_date", iso);
    }
}

std::string caption(bool english, bool countUp, std::int64_t count) {
    const std::int64_t n = count < 0 ? -count : count;
    const std::string number = std::to_string(n);
    const std::string days = n == 1 ? " day" : " days";
    if (countUp) {
        return count < 0 ? (english ? "Starts in " + number + days : "还有 " + number + " 天开始")
                         : (english ? number + days + " so far" : "已经 " + number + " 天");
    }
    return count < 0 ? (english ? number + days + " ago" : "已过 " + number + " 天")
                     : (english ? number + days + " left" : "还有 " + number + " 天");
}

void applyCoverBand(CardModel& card, const SnapshotText& text) {
    const auto ascii = [](std::optional<std::string> value) -> std::optional<std::string> {
        if (value) {
            for (const char c : *value) {
                if (static_cast<unsigned char>(c) >= 0x80) {
                    return std::nullopt;
                }
            }
        }
        return value;
    };
    const auto start = ascii(text.fullString("cover_color"));
    const auto end = ascii(text.fullString("cover_end_color"));
    const auto startColour = start ? parseColourText(*start) : std::nullopt;
    const auto endColour = end ? parseColourText(*end) : std::nullopt;
    if (startColour && endColour) {
        card.hasBand = true;
        card.bandStart = *startColour;
        card.bandEnd = *endColour;
        card.gradient = *startColour != *endColour;
        card.band = *startColour;
        return;
    }
    const auto cover = text.strictString("cover");
    for (const CoverPreset& preset : coverPresets) {
        if (cover == preset.id) {
            card.hasBand = true;
            card.band = preset.start;
            card.bandStart = preset.start;
            if (preset.end) {
                card.gradient = true;
                card.bandEnd = *preset.end;
            }
            return;
        }
    }
    if (startColour) {
        card.hasBand = true;
        card.band = *startColour;
    }
}

} // namespace

std::optional<Rgb> parseColourText(const std::string& text) {
    const auto first = text.find_first_not_of(" \n\r\t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::string hex = text.substr(first, text.find_last_not_of(" \n\r\t") - first + 1);
    if (!hex.empty() && hex.front() == '#') {
        hex.erase(0, 1);
    }
    if (hex.size() != 6) {
        return std::nullopt;
    }
    int values[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = hex[i];
        values[i] = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (values[i] < 0) {
            return std::nullopt;
        }
    }
    return Rgb{static_cast<std::uint8_t>(values[0] * 16 + values[1]),
               static_cast<std::uint8_t>(values[2] * 16 + values[3]),
               static_cast<std::uint8_t>(values[4] * 16 + values[5])};
}

bool inEnglish(const SnapshotText& snapshot, bool englishUi) {
    const std::string locale = snapshot.plainString("locale");
    return locale == "en" ? true : locale == "zh" ? false : englishUi;
}

CardModel reload(const std::string& content, const SystemFacts& facts) {
    CardModel card;
    SnapshotText text(content);
    card.dark = facts.prefersDark;
    card.english = facts.englishUi;
    if (!content.empty()) {
        const std::string appearance = text.plainString("appearance");
        card.dark = appearance == "dark" ? true : appearance == "light" ? false : card.dark;
        card.english = inEnglish(text, facts.englishUi);
    }
    if (content.empty()) {
        return card;
    }
    const std::optional<CivilFields> today =
        facts.today && validDate(facts.today->year, facts.today->month, facts.today->day)
            ? std::optional(CivilFields{facts.today->year, facts.today->month, facts.today->day})
            : std::nullopt;
    if (today) {
        rollAnniversaryForward(text, *today);
    }
    const std::string state = text.fullString("state").value_or("");
    if (state == "loading") {
        return card;
    }
    card.loading = false;
    if (state == "error") {
        card.error = true;
        card.title = card.english ? "Norva" : "澜记";
        return card;
    }
    const std::string label = text.fullString(card.english ? "empty_label_en" : "empty_label_zh")
                                  .value_or(card.english ? "Choose a day" : "选择日子");
    card.empty = text.boolean("empty").value_or(false) || state == "empty";
    if (card.empty) {
        card.title = label;
        return card;
    }
    card.title = text.fullString("title").value_or(label);
    auto stored = text.integer("total_days");
    if (!stored) {
        stored = text.integer("day_count");
    }
    const std::int64_t count = stored.value_or(0);
    std::string captionZh = text.fullString("caption_zh").value_or("");
    std::string captionEn = text.fullString("caption_en").value_or("");
    std::int64_t shown = count;
    const auto counted = dateOf(text.strictString("counted_date"));
    const auto kind = text.strictString("day_count_kind");
    const auto include = text.wholeBoolean("include_end_date");
    if (counted && include && today && (kind == "remaining" || kind == "so_far")) {
        const bool countUp = kind == "so_far";
        std::int64_t n =
            countUp ? dayOf(*today) - dayOf(*counted) : dayOf(*counted) - dayOf(*today);
        if (*include) {
            n = countUp ? (n >= 0 ? n + 1 : n - 1) : (n >= 0 ? n + 1 : n);
        }
        if (!(stored && *stored == n && !captionZh.empty() && !captionEn.empty())) {
            shown = n;
            captionEn = caption(true, countUp, n);
            captionZh = caption(false, countUp, n);
        }
    }
    card.number = std::to_string(shown);
    card.caption = card.english ? captionEn : captionZh;
    const auto category = text.escapedString("category_name");
    const std::string categoryName =
        category && !category->empty() ? *category : text.fullString("category_name").value_or("");
    if (!categoryName.empty()) {
        card.caption = categoryName + " \u00B7 " + card.caption;
    }
    card.pinned = text.boolean("pinned").value_or(false);
    card.offline = text.boolean("offline").value_or(false);
    applyCoverBand(card, text);
    return card;
}

} // namespace norva::mini
