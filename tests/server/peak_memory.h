#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace norva::testing {

// The most memory a process has held, from /proc/PID/status; -1 when it
// cannot be read.
inline std::int64_t peakKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return -1;
}

} // namespace norva::testing
