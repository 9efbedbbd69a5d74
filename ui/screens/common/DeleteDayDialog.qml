import QtQuick
import Norva

// Asks before a day is deleted; the caller deletes on `accepted`.
NorvaDialog {
    title: Display.text("Delete this day?", "删除这个日子？")
    message: Display.text("It will leave the list.", "删除后会从列表里去掉。")
    acceptText: Display.text("Delete", "删除")
    destructive: true
}
