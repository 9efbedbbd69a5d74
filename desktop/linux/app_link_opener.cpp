/*
 * Leaves the link in the shared folder, then asks the app over its local socket to open, or starts
 * the program when that request fails.
 */
#include "app_link_opener.h"

#include "local_request.h"
#include "local_sockets.h"
#include "shared_data_folder.h"
#include "shared_file.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace norva::mini::desktop {

namespace {

constexpr const char* appProgram = "norva";

void startApp(const QString& programFolder) {
    const QString program = QDir(programFolder).filePath(QString::fromLatin1(appProgram));
    if (QFileInfo(program).isFile()) {
        // No arguments: the route travels only through the pending-route file.
        QProcess::startDetached(program, {}, programFolder);
    }
}

} // namespace

void openLinkInApp(const std::optional<QString>& sharedFolder, const QString& programFolder,
                   const QString& appSocket, const std::string& link) {
    // Written before the app is woken: the request is the same for every link, so an app woken
    // first could find no route yet.
    if (sharedFolder && !link.empty()) {
        replaceSharedFile(*sharedFolder, pendingRouteFileName, link);
    }
    if (!sendLocalRequest(appSocket, openRequestMessage)) {
        startApp(programFolder);
    }
}

} // namespace norva::mini::desktop
