#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::host {

// The first "norva:" link among the program's arguments (its scheme in any
// case, as Windows hands links over); the app checks the route itself.
std::optional<std::string> norvaLinkArgument(const std::vector<std::string>& arguments);

// Leaves the link in the shared pending-route file, which the app takes at
// its start or when told to open it; false when the file cannot be written.
bool leaveLinkForApp(const std::string& link);

} // namespace norva::host
