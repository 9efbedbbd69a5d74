import QtQuick
import QtQuick.Controls.Basic
import Norva

// A dialog that asks for a category's name: a field, Cancel, and Save while
// the name is not blank. It gives the text as typed; the caller trims it.
NorvaDialog {
    id: dialog

    // What the field holds each time the dialog opens.
    property string startName: ""
    property string fieldLabel: ""
    readonly property bool nameGiven: field.text.trim() !== ""

    signal nameChosen(string name)
    signal canceled()

    acceptText: Display.text("Save", "保存")
    acceptEnabled: nameGiven
    contentHeight: field.implicitHeight + (fieldLabel !== "" ? 8 : 0)

    onAboutToShow: field.text = startName
    onOpened: field.forceActiveFocus()
    onAccepted: nameChosen(field.text)
    onRejected: canceled()

    NorvaTextField {
        id: field

        objectName: "category-name-field"
        y: dialog.fieldLabel !== "" ? 8 : 0
        width: dialog.availableWidth
        label: dialog.fieldLabel
        hint: Display.text("Category name", "分类名称")
        clearable: true
        EnterKey.type: Qt.EnterKeyDone
        onAccepted: {
            if (dialog.nameGiven) {
                dialog.accept()
            }
        }
    }
}
