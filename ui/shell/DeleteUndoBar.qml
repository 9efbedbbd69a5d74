import QtQuick
import QtQuick.Controls.Basic
import Norva

// "Deleted — Undo", over every page, while the last delete can be undone.
NorvaSnackBar {
    id: bar

    function undo() {
        if (controller.offered) {
            controller.undo()
        }
    }

    objectName: "delete-undo-bar"
    message: Display.text("Deleted", "已删除")
    actionText: Display.text("Undo", "撤销")
    // Its time is the undo's own.
    closePolicy: Popup.NoAutoClose
    visible: controller.offered
    onActionClicked: bar.undo()

    DeleteUndoBarController {
        id: controller
    }
}
