/*
 * Carries a click on the card over to the app by taking the link from the shared snapshot and
 * passing it on with the places to reach the app.
 */
#include "app_opener.h"

#include "app_link_opener.h"
#include "card_model.h"
#include "local_sockets.h"
#include "shared_data_folder.h"
#include "shared_file.h"
#include "snapshot_text.h"

#include <QCoreApplication>

namespace norva::mini::desktop {

AppOpener::AppOpener(std::optional<QString> sharedFolder, QString programFolder, QString appSocket)
    : m_sharedFolder(std::move(sharedFolder))
    , m_programFolder(std::move(programFolder))
    , m_appSocket(std::move(appSocket)) {}

AppOpener AppOpener::nextToThisProgram(std::optional<QString> sharedFolder) {
    return AppOpener(std::move(sharedFolder), QCoreApplication::applicationDirPath(),
                     userSocketName(openRequestSocketName));
}

// Reads the snapshot anew on each call, so the link follows the file's present content. Without a
// shared folder the link stays empty, but the request to the app is still made.
void AppOpener::open() const {
    std::string link;
    if (m_sharedFolder) {
        const SnapshotText snapshot(
            readSharedFile(localPath(*m_sharedFolder, widgetSnapshotFileName)));
        link = openLink(snapshot);
    }
    openLinkInApp(m_sharedFolder, m_programFolder, m_appSocket, link);
}

} // namespace norva::mini::desktop
