import QtQuick
import Norva

// What a location outside the route table shows.
NorvaScaffold {
    id: errorPage

    required property var route

    objectName: "route-error-page"
    title: Display.text("Page not found", "找不到页面")

    NorvaEmptyState {
        anchors.fill: parent
        message: errorPage.route.location
        actionLabel: Display.text("Go to Home", "返回首页")
        action: () => AppRouter.go("/")
    }
}
