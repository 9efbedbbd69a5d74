import QtQuick
import Norva

// What a location outside the route table shows.
NorvaScaffold {
    id: errorPage

    required property var route

    objectName: "route-error-page"
    title: Shell.tr2("Page not found", "找不到页面")

    NorvaEmptyState {
        anchors.fill: parent
        message: errorPage.route.location
        actionLabel: Shell.tr2("Go to Home", "返回首页")
        action: () => AppRouter.go("/")
    }
}
