#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva::mini {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct LocalDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// What the system answers: the questions the card depends on besides the
// snapshot.
struct SystemFacts {
    bool prefersDark = false;
    bool englishUi = true;
    std::optional<LocalDate> today;
};

// What the card draws, rebuilt from the snapshot on every reload.
struct CardModel {
    bool loading = true;
    bool empty = false;
    bool error = false;
    bool pinned = false;
    bool offline = false;
    bool hasBand = false;
    bool gradient = false;
    bool english = true;
    bool dark = false;
    Rgb band{0xE7, 0xE1, 0xD8};
    Rgb bandStart{};
    Rgb bandEnd{};
    std::string title;
    std::string number;
    std::string caption;
};

class SnapshotText;

// The snapshot's "locale" when it is "en" or "zh", else the system's UI
// language.
bool inEnglish(const SnapshotText& snapshot, bool englishUi);

// The snapshot's "link", which opening the card hands to the app; empty when
// it has none.
std::string openLink(const SnapshotText& snapshot);

// The card of a snapshot text (empty text: nothing could be read). Repeating
// anniversaries roll forward to their next date and counts follow today.
CardModel reload(const std::string& content, const SystemFacts& facts);

// "#RRGGBB" or "RRGGBB", either case, blanks around allowed.
std::optional<Rgb> parseColourText(const std::string& text);

} // namespace norva::mini
