/*
 * Finds a link among the arguments and writes it to the pending-route file. A link needs at least
 * one character after the scheme, so "norva:" alone is passed over while "NORVA:x" matches.
 */
#include "link_argument.h"

#include "shared_files_win32.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace norva::host {

namespace {

bool hasNorvaScheme(std::string_view argument) {
    constexpr std::string_view scheme = "norva:";
    return argument.size() > scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), argument.begin(), [](char want, char given) {
               // The cast keeps bytes above 0x7F from reaching tolower as negative values, for
               // which its behaviour is undefined.
               return want == std::tolower(static_cast<unsigned char>(given));
           });
}

} // namespace

std::optional<std::string> norvaLinkArgument(const std::vector<std::string>& arguments) {
    const auto link =
        std::find_if(arguments.begin(), arguments.end(),
                     [](const std::string& argument) { return hasNorvaScheme(argument); });
    return link == arguments.end() ? std::nullopt : std::optional(*link);
}

bool leaveLinkForApp(const std::string& link) {
    const std::optional<std::wstring> folder = mini::win32::dataFolder();
    return folder && mini::win32::writePendingRoute(*folder, link);
}

} // namespace norva::host
