import QtQuick
import Norva

// Asks for a category's new name, starting on the current one.
CategoryNameDialog {
    property string currentName: ""

    objectName: "rename-category-dialog"
    startName: currentName
    fieldLabel: Shell.tr2("Categories", "分类")
}
