#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norva {

// Where the sync server is: the build's setting NORVA_SYNC_BASE_URL, which a
// start of the app may replace with "--sync-server URL" (or
// "--sync-server=URL").
struct NorvaApi {
    static std::string_view buildDefault();

    // The base address for a start with these arguments (program name not
    // included).
    static std::string staging(const std::vector<std::string>& arguments);
};

} // namespace norva
