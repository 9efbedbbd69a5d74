#include "qt_local_zone.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <optional>

namespace norva {

namespace {

constexpr qint64 secondsPerDay = 24 * 60 * 60;
// Further than any zone's offset from UTC, so that the offsets read there
// are those before and after any switch on the date.
constexpr qint64 beyondAnyOffset = 15 * 60 * 60;

} // namespace

Instant QtLocalZone::instantOf(const CivilDate& date, int minuteOfDay) const {
    // The wall-clock time counted as if it were UTC; each offset in force
    // around it gives a candidate, which holds when the zone has that offset
    // at the candidate itself.
    const qint64 wall = static_cast<qint64>(date.dayNumber()) * secondsPerDay + minuteOfDay * 60;
    const auto offsetAt = [this](qint64 utcSeconds) {
        return m_zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
    };
    const std::array<int, 2> offsets = {offsetAt(wall - beyondAnyOffset),
                                        offsetAt(wall + beyondAnyOffset)};
    std::optional<qint64> first;
    for (const int offset : offsets) {
        const qint64 candidate = wall - offset;
        if (offsetAt(candidate) == offset) {
            first = first ? std::min(*first, candidate) : candidate;
        }
    }
    // A time the switch skips: read with the offset before it.
    const qint64 utcSeconds = first.value_or(wall - offsets[0]);
    return Instant(std::chrono::seconds(utcSeconds));
}

} // namespace norva
