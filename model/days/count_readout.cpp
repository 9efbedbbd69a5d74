/*
 * Turns signed counts and spans into the text a day displays, in English or Chinese. Numbers lose
 * their sign first, and the direction is then put back as a word on the last unit and at the end
 * of the spoken form. A separate pass over finished text replaces or adds characters so that it
 * does not wrap.
 */
#include "days/count_readout.h"

#include "days/day_count.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace norva {

namespace {

const char* const noBreakSpace = "\u00A0";
const char* const wordJoiner = "\u2060";

std::string magnitude(int n) {
    return std::to_string(shownMagnitude(n));
}

// The unit in words: English chooses the singular exactly for 1.
std::string spokenPart(const AppLocalizations& texts, int n, const char* singular,
                       const char* plural, const char* chinese) {
    const std::string number = magnitude(n);
    if (texts.isChinese()) {
        return number + " " + chinese;
    }
    return number + " " + (shownMagnitude(n) == 1 ? singular : plural);
}

// Whether a UTF-8 sequence starting with this lead byte spells a character
// of three bytes: the range that holds the Chinese characters and their
// punctuation.
bool leadsThreeBytes(unsigned char byte) {
    return (byte & 0xF0u) == 0xE0u;
}

} // namespace

std::string shownCount(int totalDays) {
    return magnitude(totalDays);
}

SpanReadout spanReadout(const AppLocalizations& texts, const Event& day, const DaySpan& span) {
    SpanReadout readout;
    // Months as "个月": "1 月" alone would read as January.
    readout.parts = {{magnitude(span.years), texts.pick("y", "年")},
                     {magnitude(span.months), texts.pick("m", "个月")},
                     {magnitude(span.days), texts.pick("d", "天")}};
    // A count-up day never gets the "ago" wording, whatever the sign of its span.
    const bool passed = day.type() != EventType::countUp && span.totalDays < 0;
    readout.spoken = spokenPart(texts, span.years, "year", "years", "年") + " " +
                     spokenPart(texts, span.months, "month", "months", "个月") + " " +
                     spokenPart(texts, span.days, "day", "days", "天");
    if (passed) {
        readout.parts.back().unit += texts.pick(" ago", "前");
        readout.spoken += texts.pick(" ago", "前");
    }
    return readout;
}

std::string unbreakable(const std::string& text) {
    std::string kept;
    // Doubling is enough: a blank grows from one byte to two, and a three-byte character gains at
    // most one three-byte joiner.
    kept.reserve(text.size() * 2);
    bool afterWide = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ') {
            kept += noBreakSpace;
            afterWide = false;
            ++i;
            continue;
        }
        // A lead byte whose sequence is cut off by the end of the text does not count as wide.
        const bool wide = leadsThreeBytes(byte) && i + 3 <= text.size();
        std::size_t length = 1;
        if (wide) {
            length = 3;
        } else if ((byte & 0xE0u) == 0xC0u) {
            length = 2;
        } else if ((byte & 0xF8u) == 0xF0u) {
            length = 4;
        }
        // Keeps a truncated last sequence from moving the index past the end.
        length = std::min(length, text.size() - i);
        // Only two neighbouring wide characters need a joiner: "已过 1023 天" gets one, between 已 and
        // 过, and its blanks become no-break spaces.
        if (wide && afterWide) {
            kept += wordJoiner;
        }
        kept.append(text, i, length);
        afterWide = wide;
        i += length;
    }
    return kept;
}

} // namespace norva
