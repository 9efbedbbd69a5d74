/*
 * Finds a norva link among the program's arguments and leaves it as a file in the shared folder.
 */
#include "link_argument.h"

#include "shared_data_folder.h"
#include "shared_file.h"

#include <QString>
#include <QUrl>

namespace norva::host {

std::optional<std::string> norvaLinkArgument(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        const QUrl link(QString::fromStdString(argument), QUrl::StrictMode);
        if (link.isValid() && link.scheme() == QLatin1String("norva")) {
            return argument;
        }
    }
    return std::nullopt;
}

bool leaveLinkForApp(const std::string& link) {
    const std::optional<QString> folder = mini::desktop::sharedFolder();
    // Without a shared folder nothing is written and the result is false.
    return folder && mini::desktop::replaceSharedFile(*folder, pendingRouteFileName, link);
}

} // namespace norva::host
