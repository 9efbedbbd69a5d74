import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// What a location outside the route table shows.
Page {
    id: errorPage

    required property var route

    objectName: "route-error-page"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Shell.tr2("Page not found", "找不到页面")
            font.pixelSize: 22
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: errorPage.route.location
            opacity: 0.7
        }
        Button {
            objectName: "route-error-home"
            Layout.alignment: Qt.AlignHCenter
            text: Shell.tr2("Go to Home", "返回首页")
            onClicked: AppRouter.go("/")
        }
    }
}
