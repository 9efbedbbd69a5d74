import QtQuick
import Norva

// Asks for a category's new name, starting on the current one.
CategoryNameDialog {
    property string currentName: ""

    objectName: "rename-category-dialog"
    startName: currentName
    fieldLabel: Display.text("Categories", "分类")
}
