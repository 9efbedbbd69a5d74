#pragma once

#include <QString>
#include <optional>
#include <string>

namespace norva::mini::desktop {

// The shared folder of the app and the mini window, by the app's own rule.
std::optional<QString> sharedFolder();

// A file of `folder` as the core's file reader names it.
std::string localPath(const QString& folder, const char* fileName);

// Writes `bytes` as the file's whole new content, through a temporary file
// renamed over it, so that a reader never sees half of it; makes the folder
// first. Whether it worked.
bool replaceSharedFile(const QString& folder, const char* fileName, const std::string& bytes);

} // namespace norva::mini::desktop
