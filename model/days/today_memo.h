#pragma once

#include "days/civil_date.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace norva {

// One number remembered for one "today": a day's count does not change until
// the date does, and sorting a list asks for it on every comparison. Copies
// take the remembered number along. Safe to read and fill from several
// threads; a later store simply replaces it.
class TodayMemo {
public:
    TodayMemo() = default;
    TodayMemo(const TodayMemo& other) noexcept
        : m_packed(other.m_packed.load(std::memory_order_relaxed)) {}
    TodayMemo& operator=(const TodayMemo& other) noexcept {
        m_packed.store(other.m_packed.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    std::optional<int> find(const CivilDate& today) const {
        const std::uint64_t packed = m_packed.load(std::memory_order_relaxed);
        if (static_cast<std::uint32_t>(packed >> 32) != key(today)) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
    }

    void store(const CivilDate& today, int value) const {
        m_packed.store(std::uint64_t{key(today)} << 32 | static_cast<std::uint32_t>(value),
                       std::memory_order_relaxed);
    }

private:
    static std::uint32_t key(const CivilDate& today) {
        return static_cast<std::uint32_t>(today.dayNumber());
    }

    // No supported date has the day number INT32_MIN, so this matches none.
    static constexpr std::uint64_t empty = std::uint64_t{0x80000000u} << 32;

    mutable std::atomic<std::uint64_t> m_packed{empty};
};

} // namespace norva
