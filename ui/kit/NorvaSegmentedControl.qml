pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Norva

// A row of segments with exactly one chosen, no check mark. `options` is a
// list of {value, text}; the control shows `currentValue` and reports a
// choice through `activated`, so the caller decides what stays chosen.
Item {
    id: control

    property var options: []
    property var currentValue
    property string accessibleName: ""

    signal activated(var value)

    implicitHeight: 40
    // The segments share the width evenly: each as wide as the widest needs.
    implicitWidth: {
        let widest = 0
        for (let i = 0; i < choices.count; ++i) {
            const segment = choices.itemAt(i)
            if (segment)
                widest = Math.max(widest, segment.implicitWidth)
        }
        return widest * choices.count
    }
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibleName

    Rectangle {
        id: frame

        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.outline
    }

    Row {
        id: segments

        anchors.fill: parent

        Repeater {
            id: choices

            model: control.options

            delegate: AbstractButton {
                id: segment

                required property var modelData
                required property int index

                readonly property bool chosen: modelData.value === control.currentValue
                readonly property bool first: index === 0
                readonly property bool last: index === control.options.length - 1

                objectName: "segment-" + modelData.value
                width: control.width > 0 ? control.width / control.options.length : implicitWidth
                height: control.height
                implicitWidth: label.implicitWidth + 32
                text: modelData.text
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: chosen

                onClicked: control.activated(modelData.value)
                Keys.onReturnPressed: segment.clicked()
                Keys.onEnterPressed: segment.clicked()

                contentItem: NorvaText {
                    id: label

                    text: segment.text
                    textStyle: "label"
                    Accessible.ignored: true
                    color: segment.chosen ? Theme.onAccent : Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }

                background: Item {
                    // The chosen segment fills its share of the stadium: round
                    // at the ends of the row, square between segments.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 1
                        visible: segment.chosen
                        radius: segment.first || segment.last ? height / 2 : 0
                        color: Theme.accent

                        Rectangle {
                            visible: segment.first !== segment.last
                            width: parent.width / 2
                            height: parent.height
                            x: segment.first ? parent.width / 2 : 0
                            color: Theme.accent
                        }
                    }
                    Rectangle {
                        visible: !segment.first
                        width: 1
                        height: parent.height
                        color: Theme.border
                    }
                    NorvaFocusRing {
                        parentRadius: segment.first || segment.last ? height / 2 : 4
                        visible: segment.visualFocus
                    }
                }
            }
        }
    }
}
