import QtQuick
import Norva

// A screen of the route table whose page this build does not have yet: it
// says so and leads back.
NorvaScaffold {
    id: unbuilt

    required property var route

    objectName: "unbuilt-screen"
    title: unbuilt.route.location

    NorvaEmptyState {
        anchors.fill: parent
        message: Shell.tr2("This screen is not available yet", "此页面暂未开放")
        actionLabel: AppRouter.canPop ? Shell.tr2("Back", "返回") : Shell.tr2("Go to Home", "返回首页")
        action: () => {
            if (!AppRouter.pop())
                AppRouter.go("/")
        }
    }
}
