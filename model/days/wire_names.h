#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace norva {

// The stored and exchanged texts of an enumeration whose members are numbered
// 0 to N - 1, listed in member order.
template <typename Enum, std::size_t N>
struct WireNames {
    std::array<std::string_view, N> names;

    constexpr std::string_view of(Enum member) const {
        return names.at(static_cast<std::size_t>(member));
    }

    // The member whose text is exactly `text`, if any.
    constexpr std::optional<Enum> find(std::string_view text) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == text) {
                return static_cast<Enum>(i);
            }
        }
        return std::nullopt;
    }
};

} // namespace norva
