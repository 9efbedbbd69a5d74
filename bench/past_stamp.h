#pragma once

#include <cstdio>
#include <string>

namespace norva::bench {

// A time in the past, `second` seconds after 2024-03-01 00:00 UTC: the server
// keeps such a stamp as sent.
inline std::string pastStamp(int second) {
    const int ofDay = second % 86400;
    char text[40];
    std::snprintf(text, sizeof text, "2024-03-%02dT%02d:%02d:%02d.000Z", 1 + second / 86400 % 28,
                  ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
    return text;
}

} // namespace norva::bench
