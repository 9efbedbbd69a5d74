/*
 * Builds the card from the snapshot text and the system's facts. reload() settles appearance and
 * language first, then rolls a repeating date forward in its local SnapshotText, then reads the
 * state, and only for a normal card goes on to the count, captions and cover band. The roll has to
 * come before the count, which reads the counted date back from the edited text. Missing or
 * malformed fields fall back to a default or are skipped.
 */
#include "card_model.h"

#include "covers/norva_cover_presets.h"
#include "days/day_count.h"
#include "days/day_number.h"
#include "snapshot_text.h"
#include "widget_snapshot/snapshot_schema.h"

#include <cstdio>

namespace norva::mini {

namespace {

// The month is tested before lastDayOfMonth() is called, so that function is not asked about a
// month outside 1 to 12. The upper year keeps dates within four digits.
bool validDate(std::int64_t year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= lastDayOfMonth(year, month);
}

// "DDDD-DD-DD" naming a real date.
std::optional<CivilFields> dateOf(const std::optional<std::string>& text) {
    if (!text || text->size() != 10 || (*text)[4] != '-' || (*text)[7] != '-') {
        return std::nullopt;
    }
    // std::stoi would accept signs and leading blanks and throw on letters; with digits checked
    // first it can do neither on these short pieces.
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

// Moves countedDate to the next occurrence when it lies before today. Counts of days so far are
// left alone, as they measure from a fixed start. A snapshot whose type is not "anniversary" also
// needs a valid target date; where one exists, the occurrences are worked out from it instead of
// the counted date. A missing frequency, or an interval outside 1 to 0x7FFFFFFF, leaves the text
// unchanged.
void rollAnniversaryForward(SnapshotText& text, const CivilFields& today) {
    if (text.strictString(SnapshotKey::dayCountKind) == soFarCount) {
        return;
    }
    const auto counted = dateOf(text.strictString(SnapshotKey::countedDate));
    const auto freqText = text.escapedString(SnapshotKey::anniversaryFreq);
    const auto freq = freqText ? snapshotFreqOf(*freqText) : std::nullopt;
    const auto interval = text.integer(SnapshotKey::anniversaryInterval);
    const auto target = dateOf(text.escapedString(SnapshotKey::targetDate));
    if (!counted || dayOf(*counted) >= dayOf(today) || !freq || !interval || *interval <= 0 ||
        *interval > 0x7FFFFFFF ||
        (text.escapedString(SnapshotKey::type) != "anniversary" && !target)) {
        return;
    }
    const CivilFields next = nextAnniversary(*freq, *interval, target ? *target : *counted, today);
    // A five-digit year would break the ten-character form that dateOf() reads back, so the old
    // date stays.
    if (next.year > 9999) {
        return;
    }
    const std::string iso = isoOf(next);
    if (iso != text.strictString(SnapshotKey::countedDate)) {
        text.replaceString(SnapshotKey::countedDate, iso);
    }
}

Rgb rgbOf(Argb colour) {
    // Each cast keeps the low eight bits, and the alpha byte is dropped: 0xFF336699 becomes 0x33,
    // 0x66, 0x99.
    return Rgb{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
               static_cast<std::uint8_t>(colour)};
}

// The sign of the count picks the wording and shownMagnitude() the number. Counting up, a negative
// count means the start is still to come; counting down, it means the day has passed. Zero takes
// the non-negative wording. Only English has a singular, used for a magnitude of 1.
std::string caption(bool english, bool countUp, std::int64_t count) {
    const std::uint64_t n = shownMagnitude(count);
    const std::string number = std::to_string(n);
    const std::string days = n == 1 ? " day" : " days";
    if (countUp) {
        return count < 0 ? (english ? "Starts in " + number + days : "还有 " + number + " 天开始")
                         : (english ? number + days + " so far" : "已经 " + number + " 天");
    }
    return count < 0 ? (english ? number + days + " ago" : "已过 " + number + " 天")
                     : (english ? number + days + " left" : "还有 " + number + " 天");
}

// Tries three sources in turn: the snapshot's two colours if both parse, then a known preset with
// at least one colour, then the start colour alone. If none is usable, hasBand stays false and the
// layout has no band. An end colour without a start colour is ignored.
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
    const auto start = ascii(text.fullString(SnapshotKey::coverColor));
    const auto end = ascii(text.fullString(SnapshotKey::coverEndColor));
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
    const auto cover = text.strictString(SnapshotKey::cover);
    const NorvaCoverPreset* preset = cover ? findNorvaCover(*cover) : nullptr;
    if (preset && !preset->colours.empty()) {
        card.hasBand = true;
        card.band = rgbOf(preset->colours.front());
        card.bandStart = card.band;
        // Only a preset's first two colours are used; with a single one, gradient stays false and
        // bandEnd keeps its default.
        if (preset->colours.size() > 1) {
            card.gradient = true;
            card.bandEnd = rgbOf(preset->colours[1]);
        }
        return;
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
    // A non-blank character is known to exist, so the search from the end succeeds too. One "#" at
    // most is removed: "##12345" keeps six characters and then fails the digit check.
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
    // Two digits make one byte: "1A" gives 1 * 16 + 10 = 26.
    return Rgb{static_cast<std::uint8_t>(values[0] * 16 + values[1]),
               static_cast<std::uint8_t>(values[2] * 16 + values[3]),
               static_cast<std::uint8_t>(values[4] * 16 + values[5])};
}

bool inEnglish(const SnapshotText& snapshot, bool englishUi) {
    const std::string locale = snapshot.plainString(SnapshotKey::locale);
    // The match is exact, so a value such as "en-US" leaves the choice to the system.
    return locale == "en" ? true : locale == "zh" ? false : englishUi;
}

std::string openLink(const SnapshotText& snapshot) {
    return snapshot.escapedString(SnapshotKey::link).value_or(std::string());
}

CardModel reload(const std::string& content, const SystemFacts& facts) {
    CardModel card;
    SnapshotText text(content);
    card.dark = facts.prefersDark;
    card.english = facts.englishUi;
    if (!content.empty()) {
        const std::string appearance = text.plainString(SnapshotKey::appearance);
        card.dark = appearance == "dark" ? true : appearance == "light" ? false : card.dark;
        card.english = inEnglish(text, facts.englishUi);
    }
    if (content.empty()) {
        // The model starts out as loading, so an unreadable snapshot shows the placeholders in the
        // system's theme.
        return card;
    }
    // An impossible date from the system counts as none: nothing is rolled forward, and the stored
    // total and captions are shown.
    const std::optional<CivilFields> today =
        facts.today && validDate(facts.today->year, facts.today->month, facts.today->day)
            ? std::optional(CivilFields{facts.today->year, facts.today->month, facts.today->day})
            : std::nullopt;
    if (today) {
        rollAnniversaryForward(text, *today);
    }
    const std::string state = text.fullString(SnapshotKey::state).value_or("");
    if (state == "loading") {
        return card;
    }
    // From here on the card has an outcome to show; the returns above leave loading at its initial
    // true.
    card.loading = false;
    if (state == "error") {
        card.error = true;
        card.title = card.english ? "Norva" : "澜记";
        return card;
    }
    const std::string label =
        text.fullString(card.english ? SnapshotKey::emptyLabelEn : SnapshotKey::emptyLabelZh)
            .value_or(card.english ? "Choose a day" : "选择日子");
    card.empty = text.boolean(SnapshotKey::empty).value_or(false) || state == "empty";
    if (card.empty) {
        card.title = label;
        return card;
    }
    card.title = text.fullString(SnapshotKey::title).value_or(label);
    const auto stored = text.integer(SnapshotKey::totalDays);
    const std::int64_t count = stored.value_or(0);
    std::string captionZh = text.fullString(SnapshotKey::captionZh).value_or("");
    std::string captionEn = text.fullString(SnapshotKey::captionEn).value_or("");
    std::int64_t shown = count;
    const auto counted = dateOf(text.strictString(SnapshotKey::countedDate));
    const auto kind = text.strictString(SnapshotKey::dayCountKind);
    const auto include = text.wholeBoolean(SnapshotKey::includeEndDate);
    // A recount needs the counted date, the end-date flag, today and a known kind. If one is
    // missing, the stored total, or 0 without one, and the stored captions stand.
    if (counted && include && today && (kind == remainingCount || kind == soFarCount)) {
        const bool countUp = kind == soFarCount;
        const std::int64_t n = countUp ? totalDaysBetween(dayOf(*counted), dayOf(*today), *include)
                                       : totalDaysLeft(dayOf(*counted), dayOf(*today), *include);
        // Stored captions are kept only while the stored total still matches and both languages
        // are there. With 5 stored and 4 counted today, the number and both captions are made
        // anew, so they cannot disagree.
        if (!(stored && *stored == n && !captionZh.empty() && !captionEn.empty())) {
            shown = n;
            captionEn = caption(true, countUp, n);
            captionZh = caption(false, countUp, n);
        }
    }
    card.number = std::to_string(shownMagnitude(shown));
    card.caption = card.english ? captionEn : captionZh;
    const std::string categoryName = text.fullString(SnapshotKey::categoryName).value_or("");
    if (!categoryName.empty()) {
        card.caption = categoryName + " \u00B7 " + card.caption;
    }
    card.pinned = text.boolean(SnapshotKey::pinned).value_or(false);
    card.offline = text.boolean(SnapshotKey::offline).value_or(false);
    // Reached only by a normal card, so loading, empty and error cards have no band.
    applyCoverBand(card, text);
    return card;
}

} // namespace norva::mini
