import QtQuick
import QtQuick.Layouts
import Norva

// A notice about syncing, being offline or an error: icon, message and,
// when it has a tap action, a refresh icon; only then does it react to taps
// and keys. Its colours change over 200 ms.
Rectangle {
    id: banner

    enum Tone {
        Syncing,
        Offline,
        Error
    }

    property string message
    property int tone: NorvaNoticeBanner.Syncing
    // A function to run on a tap; none makes the notice plain text.
    property var action: null

    readonly property bool tappable: typeof action === "function"
    readonly property color toneColour: tone === NorvaNoticeBanner.Offline ? Theme.warning
                                        : tone === NorvaNoticeBanner.Error ? Theme.danger
                                                                           : Theme.accent

    function activate() {
        if (tappable)
            action()
    }

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: tone === NorvaNoticeBanner.Offline ? Theme.warningSurface
           : tone === NorvaNoticeBanner.Error ? Theme.dangerSurface : Theme.surfaceRaised
    border.width: 1
    border.color: toneColour
    activeFocusOnTab: tappable
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: message
    Accessible.focusable: tappable
    Accessible.onPressAction: activate()

    Behavior on color {
        ColorAnimation {
            duration: 200
        }
    }
    Behavior on border.color {
        ColorAnimation {
            duration: 200
        }
    }

    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Keys.onSpacePressed: activate()

    TapHandler {
        enabled: banner.tappable
        onTapped: banner.activate()
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 12
        anchors.leftMargin: 16
        spacing: 12

        Icon {
            objectName: "notice-icon"
            name: banner.tone === NorvaNoticeBanner.Offline ? "cloud_off"
                  : banner.tone === NorvaNoticeBanner.Error ? "error" : "sync"
            color: banner.toneColour

            Behavior on color {
                ColorAnimation {
                    duration: 200
                }
            }
        }
        NorvaText {
            objectName: "notice-message"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: banner.message
            textStyle: "body"
            color: Theme.textPrimary
            wrapMode: Text.Wrap
        }
        Icon {
            objectName: "notice-refresh-icon"
            Layout.leftMargin: 8 - row.spacing
            visible: banner.tappable
            name: "refresh"
            color: banner.toneColour

            Behavior on color {
                ColorAnimation {
                    duration: 200
                }
            }
        }
    }

    NorvaFocusRing {
        parentRadius: banner.radius
        visible: banner.activeFocus
    }
}
