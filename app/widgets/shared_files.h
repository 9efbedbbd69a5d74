#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace norva {

// The folder the app, the mini window and the host share: "Norva" inside
// LOCALAPPDATA. Without that variable, Windows has no shared files; other
// systems use the platform's data folder.
std::optional<std::filesystem::path> sharedDataFolder();

inline constexpr const char* widgetSnapshotFileName = "widget_snapshot.json";
inline constexpr const char* pendingRouteFileName = "widget_pending_route.txt";

// Replaces `file` with `text` whole: written to a temporary file beside it,
// then renamed over it, so a reader never sees half of it. Throws IoError.
void replaceFileAtomically(const std::filesystem::path& file, const std::string& text);

} // namespace norva
