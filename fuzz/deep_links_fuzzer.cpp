// The norva: links and routes that other programs hand the app (the mini
// window, the desktop's link handler, a second start): any text is a route a
// widget may open or refused, and a route read is read again as itself.
#include "fuzz_checks.h"
#include "widgets/links.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    using fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto route = parseNorvaDeepLink(text)) {
        require(isWidgetRoute(*route));
        require(parseNorvaDeepLink(*route) == route);
    }
    if (const auto route = routeFromLink(text)) {
        require(parseNorvaDeepLink(*route).has_value());
    }
    return 0;
}
