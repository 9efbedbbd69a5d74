#include "app_opener.h"

#include "card_model.h"
#include "local_request.h"
#include "local_sockets.h"
#include "shared_data_folder.h"
#include "shared_file.h"
#include "snapshot_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace norva::mini::desktop {

namespace {

constexpr const char* appProgram = "norva";

} // namespace

AppOpener::AppOpener(std::optional<QString> sharedFolder, QString programFolder, QString appSocket)
    : m_sharedFolder(std::move(sharedFolder))
    , m_programFolder(std::move(programFolder))
    , m_appSocket(std::move(appSocket)) {}

AppOpener AppOpener::nextToThisProgram(std::optional<QString> sharedFolder) {
    return AppOpener(std::move(sharedFolder), QCoreApplication::applicationDirPath(),
                     userSocketName(openRequestSocketName));
}

void AppOpener::open() const {
    writePendingRoute();
    if (!sendLocalRequest(m_appSocket, openRequestMessage)) {
        startApp();
    }
}

void AppOpener::writePendingRoute() const {
    if (!m_sharedFolder) {
        return;
    }
    const SnapshotText snapshot(readSharedFile(localPath(*m_sharedFolder, widgetSnapshotFileName)));
    const std::string link = openLink(snapshot);
    if (!link.empty()) {
        replaceSharedFile(*m_sharedFolder, pendingRouteFileName, link);
    }
}

void AppOpener::startApp() const {
    const QString program = QDir(m_programFolder).filePath(QString::fromLatin1(appProgram));
    if (QFileInfo(program).isFile()) {
        // No arguments: the route travels only through the pending-route file.
        QProcess::startDetached(program, {}, m_programFolder);
    }
}

} // namespace norva::mini::desktop
