#pragma once

#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace norva {

// The folder the app, the mini window and the host share: "Norva" inside
// LOCALAPPDATA. Without that variable, Windows has no shared files; other
// systems use the platform's data folder. Inline, so that the Linux mini
// window follows the app's rule without linking the app.
inline std::optional<std::filesystem::path> sharedDataFolder() {
    const char* localAppData = std::getenv("LOCALAPPDATA");
    if (localAppData && *localAppData) {
        return std::filesystem::path(localAppData) / "Norva";
    }
#ifdef _WIN32
    return std::nullopt;
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(base.toStdString()) / "Norva";
#endif
}

inline constexpr const char* widgetSnapshotFileName = "widget_snapshot.json";
inline constexpr const char* pendingRouteFileName = "widget_pending_route.txt";

} // namespace norva
