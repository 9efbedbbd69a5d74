#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::host {

// The "norva" link a desktop's URL handler starts the program with
// ("norva LINK"): the first argument whose scheme is "norva", in any case.
std::optional<std::string> norvaLinkArgument(const std::vector<std::string>& arguments);

// Puts the link where the app takes the routes the mini window asks for:
// the pending-route file of the shared folder. The app takes it after its
// first frame, or at once when a running one is told to. Whether it was
// written.
bool leaveLinkForApp(const std::string& link);

} // namespace norva::host
