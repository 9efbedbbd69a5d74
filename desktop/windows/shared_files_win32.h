#pragma once

#include <optional>
#include <string>

namespace norva::mini::win32 {

// "Norva" inside LOCALAPPDATA; none without the variable (or when it is
// longer than 259 characters).
std::optional<std::wstring> dataFolder();

// A shared file whole, opened with read sharing only so that a write of the
// app's collides instead of being read half; empty when it cannot be opened
// or read or its size is refused.
std::string readSharedFile(const std::wstring& path);

// The snapshot file in the data folder; empty without a data folder.
std::string readSnapshot(const std::optional<std::wstring>& folder);

// Creates or truncates `path`, without sharing, and writes `bytes` whole.
bool writeWholeFile(const std::wstring& path, const std::string& bytes);

// The data folder, made when missing; an existing one is fine.
bool ensureFolder(const std::wstring& folder);

// Leaves `link` in the pending-route file of the data folder (made when
// missing), where the app takes it at its start or when told to; whether
// it was written.
bool writePendingRoute(const std::wstring& folder, const std::string& link);

inline constexpr const wchar_t* snapshotFileName = L"widget_snapshot.json";
inline constexpr const wchar_t* stateFileName = L"mini_window_state.json";
inline constexpr const wchar_t* pendingRouteFileName = L"widget_pending_route.txt";

} // namespace norva::mini::win32
