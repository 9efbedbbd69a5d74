/*
 * Connects the window state to its file in the shared folder: loading hands the file's text, or an
 * empty text without a folder, to readWindowState, and saving without a folder does nothing.
 */
#include "state_file.h"

#include "shared_file.h"
#include "snapshot_text.h"

namespace norva::mini::desktop {

WindowState loadWindowState(const std::optional<QString>& folder) {
    return readWindowState(folder ? readSharedFile(localPath(*folder, stateFileName))
                                  : std::string());
}

void saveWindowState(const std::optional<QString>& folder, QPoint position, bool alwaysOnTop) {
    if (folder) {
        replaceSharedFile(*folder, stateFileName,
                          windowStateText(position.x(), position.y(), alwaysOnTop));
    }
}

} // namespace norva::mini::desktop
