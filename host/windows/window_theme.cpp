/*
 * Reads the snapshot afresh on each call and sets the window's title and title-bar shade from it,
 * with the system's answers as fallback. It keeps no state between calls, so calling it again is
 * enough to pick up a change.
 */
#include "window_theme.h"

#include "card_model.h"
#include "shared_files_win32.h"
#include "snapshot_text.h"
#include "system_facts_win32.h"
#include "widget_snapshot/snapshot_schema.h"

#include <dwmapi.h>
#include <optional>
#include <string>

namespace norva::host {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
constexpr DWORD immersiveDarkModeAttribute = 20;

std::optional<bool> darkTitleBar(const std::string& appearance) {
    if (appearance == "dark") {
        return true;
    }
    if (appearance == "light") {
        return false;
    }
    // Any other text leaves the choice to the system; without a value the caller leaves the title
    // bar as it is.
    return mini::win32::appsUseDarkTheme();
}

} // namespace

void applyWindowTheme(HWND window) {
    const mini::SnapshotText snapshot(mini::win32::readSnapshot(mini::win32::dataFolder()));

    const bool english = mini::inEnglish(snapshot, mini::win32::userInterfaceIsEnglish());
    SetWindowTextW(window, english ? L"Norva" : L"澜记");

    if (const std::optional<bool> dark =
            darkTitleBar(snapshot.plainString(SnapshotKey::appearance))) {
        // The attribute is read as a four-byte BOOL, so a one-byte bool cannot be passed.
        const BOOL value = *dark ? TRUE : FALSE;
        DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &value, sizeof(value));
    }
}

} // namespace norva::host
