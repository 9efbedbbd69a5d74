import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// A screen of the route table whose page this build does not have yet: it
// says so and leads back.
Page {
    id: unbuilt

    required property var route

    objectName: "unbuilt-screen"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Shell.tr2("This screen is not available yet", "此页面暂未开放")
            font.pixelSize: 20
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: unbuilt.route.location
            opacity: 0.7
        }
        Button {
            objectName: "unbuilt-back"
            Layout.alignment: Qt.AlignHCenter
            text: AppRouter.canPop ? Shell.tr2("Back", "返回") : Shell.tr2("Go to Home", "返回首页")
            onClicked: {
                if (!AppRouter.pop())
                    AppRouter.go("/")
            }
        }
    }
}
