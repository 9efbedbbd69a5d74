#pragma once

#include <optional>
#include <string>

namespace norva::mini::win32 {

// Brings the app up on the shown day: the snapshot's link goes into the
// pending-route file, then the running app's main window is told, or
// "norva.exe" beside this program is started (the shell's "norva://open"
// when it cannot be found).
void openApplication(const std::optional<std::wstring>& dataFolder);

} // namespace norva::mini::win32
