#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace norva::bench {

// "http://a:1,http://b:2" as its addresses, the load programs' first
// argument: servers on one database.
inline std::vector<std::string> baseAddressesIn(const std::string& list) {
    std::vector<std::string> addresses;
    std::size_t start = 0;
    while (start <= list.size()) {
        const auto comma = std::min(list.find(',', start), list.size());
        if (comma > start) {
            addresses.push_back(list.substr(start, comma - start));
        }
        start = comma + 1;
    }
    return addresses;
}

} // namespace norva::bench
