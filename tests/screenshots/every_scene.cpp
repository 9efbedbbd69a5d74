#include "screenshots/scene.h"
#include "test_paths.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace norva::testing {

std::vector<Scene> everyScene() {
    std::vector<Scene> all{{
        .name = QStringLiteral("components"),
        .page = QUrl::fromLocalFile(QStringLiteral(NORVA_GALLERY_QML)),
        .size = QSize(),
        // A page to go back to, so that a frame without navigation shows
        // its back button.
        .prepare = [](AppQmlWindow& window) { window.router().push("/search"); },
    }};
    using SceneList = std::vector<Scene> (*)();
    for (const SceneList screen :
         {detailScenes, homeScenes, formScenes, lunarScenes, categoriesScenes, searchScenes,
          settingsScenes, accountScenes, widthScenes}) {
        for (Scene& scene : screen()) {
            all.push_back(std::move(scene));
        }
    }
    return all;
}

} // namespace norva::testing
