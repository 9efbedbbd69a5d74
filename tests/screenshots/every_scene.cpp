#include "screenshots/scene.h"
#include "test_paths.h"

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
    for (auto& scene : detailScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : homeScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : formScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : categoriesScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : searchScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : settingsScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : accountScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : widthScenes()) {
        all.push_back(std::move(scene));
    }
    return all;
}

} // namespace norva::testing
