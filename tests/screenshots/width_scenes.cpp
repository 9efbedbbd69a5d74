/*
 * Builds one scene for each pairing of five screens with four window sizes, twenty in all, named
 * like width-home-360. A screen is a route to open before showing and, for the account screen, a
 * click afterwards.
 */
#include "navigation/router.h"
#include "screenshots/scene.h"

#include <QSize>
#include <QString>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace norva::testing {

std::vector<Scene> widthScenes() {
    struct Screen {
        const char* name;
        std::function<void(Router&)> open;
        std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {
        };
    };
    const std::vector<Screen> screens{
        {"home",
         [](Router&) {
         }},
        {"detail",
         [](Router& router) {
             router.push("/events/" + homeDayId(0));
         }},
        {"form",
         [](Router& router) {
             router.push("/events/" + homeDayId(2) + "/edit");
         }},
        {"settings",
         [](Router& router) {
             router.go("/settings");
         }},
        {"account", [](Router& router) { router.go("/settings"); },
         [](AppQmlWindow& window) {
             // Clicks the middle of the e-mail link button, which has a position only once the
             // page is shown; hence afterShown and not open.
             QTest::mouseClick(&window.window(), Qt::LeftButton, {},
                               AppQmlWindow::centreOf(window.findShown("settings-link-email")));
         }},
    };
    const QSize sizes[] = {{360, 720}, {800, 720}, {1280, 800}, {2560, 1440}};
    std::vector<Scene> scenes;
    for (const Screen& screen : screens) {
        for (const QSize& size : sizes) {
            scenes.push_back(Scene{
                .name = QStringLiteral("width-%1-%2")
                            .arg(QString::fromLatin1(screen.name))
                            .arg(size.width()),
                .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
                .size = size,
                .prepare =
                    [open = screen.open](AppQmlWindow& window) {
                        // Stored before the route opens, since the detail and form routes name one
                        // of these days by id.
                        storeHomeDays(window);
                        open(window.router());
                    },
                .afterShown = screen.afterShown,
            });
        }
    }
    return scenes;
}

} // namespace norva::testing
