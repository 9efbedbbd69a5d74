/*
 * Chooses between two fixed titles: windowTitle reads the snapshot file and passes its text to
 * windowTitleFor, where englishUi is the fallback.
 */
#include "window_title.h"

#include "card_model.h"
#include "shared_data_folder.h"
#include "snapshot_text.h"

namespace norva::host {

QString windowTitleFor(const std::string& snapshot, bool englishUi) {
    return mini::inEnglish(mini::SnapshotText(snapshot), englishUi) ? QStringLiteral("Norva")
                                                                    : QStringLiteral("澜记");
}

QString windowTitle(const std::optional<std::filesystem::path>& sharedFolder, bool englishUi) {
    // A missing folder is no error: the title is then chosen from an empty snapshot.
    const std::string snapshot =
        sharedFolder ? mini::readSharedFile((*sharedFolder / widgetSnapshotFileName).string())
                     : std::string();
    return windowTitleFor(snapshot, englishUi);
}

} // namespace norva::host
