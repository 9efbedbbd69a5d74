#pragma once

#include "support/app_qml_window.h"

#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

namespace norva::testing {

// One screen in one state, drawn in every variant: what the app has stored
// and where it is before the page loads, and what the user did after.
struct Scene {
    QString name;
    QUrl page;
    // An empty size: the page's own.
    QSize size;
    std::function<void(AppQmlWindow&)> prepare = [](AppQmlWindow&) {
    };
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {
    };
};

// The day detail: each kind, the years-months-days readout, a long title, a
// long note and a missing day.
std::vector<Scene> detailScenes();

} // namespace norva::testing
