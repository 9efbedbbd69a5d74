#pragma once

#include "support/app_qml_window.h"

#include <QSize>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>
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
    // Where the app syncs; by default nothing answers there.
    std::string syncServer = "http://127.0.0.1:9";
};

// The day detail: each kind, the years-months-days readout, a long title, a
// long note and a missing day.
std::vector<Scene> detailScenes();

// The home screen: empty, failed, and its tiles with every cover under each
// sync banner.
std::vector<Scene> homeScenes();

} // namespace norva::testing
