#pragma once

#include <QString>
#include <optional>
#include <string>

namespace norva::mini::desktop {

// Opens a "norva" link in the app: the link goes to the pending-route file
// of `sharedFolder`, then the app listening on `appSocket` is asked to take
// it, or the program "norva" of `programFolder` is started when none listens.
// An empty link opens the app where it is.
void openLinkInApp(const std::optional<QString>& sharedFolder, const QString& programFolder,
                   const QString& appSocket, const std::string& link);

} // namespace norva::mini::desktop
