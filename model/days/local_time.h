#pragma once

#include <ctime>
#include <optional>

namespace norva {

// The wall-clock time of the device's time zone at `time`; none when the
// system cannot convert it.
inline std::optional<std::tm> localTimeOf(std::time_t time) {
    std::tm local{};
#ifdef _WIN32
    const bool converted = localtime_s(&local, &time) == 0;
#else
    const bool converted = localtime_r(&time, &local) != nullptr;
#endif
    if (!converted) {
        return std::nullopt;
    }
    return local;
}

} // namespace norva
