import QtQuick
import QtQuick.Controls.Basic
import Norva

// "Deleted — Undo", over every page, while the last delete can be undone.
NorvaSnackBar {
    id: bar

    required property DeleteUndoBarController offer

    objectName: "delete-undo-bar"
    message: Display.text("Deleted", "已删除")
    actionText: Display.text("Undo", "撤销")
    // Its time is the undo's own.
    closePolicy: Popup.NoAutoClose
    visible: offer.offered
    onActionClicked: {
        if (offer.offered)
            offer.undo()
    }
}
