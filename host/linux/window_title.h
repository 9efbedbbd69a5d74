#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace norva::host {

// The main window's title follows the language chosen in the app, which the
// host learns from the widget snapshot: "Norva" for English, "澜记" for
// Chinese; without a snapshot locale, the system's UI language decides.
QString windowTitle(const std::optional<std::filesystem::path>& sharedFolder, bool englishUi);

// The title for the snapshot's text, as above.
QString windowTitleFor(const std::string& snapshot, bool englishUi);

} // namespace norva::host
