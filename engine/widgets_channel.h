#pragma once

// The method channel between the app and its host for the widget surfaces:
// its name and methods, which both sides name from here only.
namespace norva::channels::widgets {

inline constexpr const char* name = "app.norva/widgets";

// The app asks the host to take a new snapshot (a map of the snapshot's text
// and where a platform keeps it); a desktop host does not implement it.
inline constexpr const char* publish = "publish";
// The app asks the host to set its window's title and title bar again from
// the snapshot file.
inline constexpr const char* updateWindowTheme = "updateWindowTheme";
// The app asks the host for a route a widget left for it; desktop hosts
// answer with nothing, as their routes travel through the pending-route file.
inline constexpr const char* takePendingRoute = "takePendingRoute";
// The same question without taking the route, which desktop hosts also
// answer with nothing.
inline constexpr const char* getPendingRoute = "getPendingRoute";

// The host tells the app to open a route: the one given, or else the
// pending one.
inline constexpr const char* openRoute = "openRoute";

} // namespace norva::channels::widgets
