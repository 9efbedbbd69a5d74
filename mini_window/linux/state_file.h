#pragma once

#include "window_state.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace norva::mini::desktop {

inline constexpr const char* stateFileName = "mini_window_state.json";

// The saved state in the shared folder; without a folder or a readable file,
// the defaults (no position, always on top).
WindowState loadWindowState(const std::optional<QString>& folder);

// Replaces the state file whole, making the folder when needed. A failure is
// silent: the window goes on, and the next save tries again.
void saveWindowState(const std::optional<QString>& folder, QPoint position, bool alwaysOnTop);

} // namespace norva::mini::desktop
