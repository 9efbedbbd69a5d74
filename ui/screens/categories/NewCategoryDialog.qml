import QtQuick
import Norva

// Asks for the name of a new category, starting empty.
CategoryNameDialog {
    objectName: "new-category-dialog"
}
