/*
 * Picks the sync server address: the first usable option among the arguments wins, otherwise the
 * built-in default is returned.
 */
#include "sync/api.h"

namespace norva {

namespace {

constexpr std::string_view option = "--sync-server";

} // namespace

std::string_view NorvaApi::buildDefault() {
    return NORVA_SYNC_BASE_URL;
}

std::string NorvaApi::staging(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The two-argument form needs a value after it; as the last argument, the bare option is
        // skipped.
        if (argument == option && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (argument.size() > option.size() && argument.compare(0, option.size(), option) == 0 &&
            argument[option.size()] == '=') {
            return argument.substr(option.size() + 1);
        }
    }
    return std::string(buildDefault());
}

} // namespace norva
