/*
 * Mirrors whether a deleted day can still be brought back into a property QML can bind to, and
 * starts the undo on request.
 */
#include "shell/delete_undo_bar.h"

#include "actions/delete_undo.h"
#include "services/background_tasks.h"

namespace norva {

DeleteUndoBarController::DeleteUndoBarController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void DeleteUndoBarController::start() {
    m_offerSubscription = container().read(deleteUndoProvider)->onChange([this] { follow(); });
    // An offer made before the subscription sends no change, so the state is read once here.
    follow();
}

void DeleteUndoBarController::follow() {
    const bool offered = container().read(deleteUndoProvider)->offered().has_value();
    if (offered != m_offered) {
        m_offered = offered;
        emit offeredChanged();
    }
}

void DeleteUndoBarController::undo() {
    startInBackground(container().read(deleteUndoProvider)->undo(), "Undoing the delete");
}

} // namespace norva
