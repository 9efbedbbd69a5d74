#pragma once

#include "support/app_qml_window.h"

#include <QSize>
#include <QString>
#include <QUrl>
#include <chrono>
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

// Every screen in each of its states, the shared components first: what
// the pictures draw and the accessibility walk reads.
std::vector<Scene> everyScene();

// Prepares the window for the scene, shows its page, does what the user
// did, and waits each time for the page to settle: by default long enough
// for enter transitions and the first paints of canvases.
void showScene(AppQmlWindow& window, const Scene& scene,
               std::chrono::milliseconds settleTime = std::chrono::milliseconds(600));

// Starts a sync without waiting for it.
void startSync(AppQmlWindow& window);
// A sync server that holds every request: a sync stays under way.
const std::string& silentSyncServer();
// A sync server that refuses every request for the device's clock.
const std::string& clockSkewSyncServer();
// The reference sync server, started on first use.
const std::string& referenceSyncServer();

// The day detail: each kind, the years-months-days readout, a long title, a
// long note and a missing day.
std::vector<Scene> detailScenes();

// The home screen: empty, failed, and its tiles with every cover under each
// sync banner.
std::vector<Scene> homeScenes();
// The home scenes' days, one for each cover and kind; the id of the n-th.
void storeHomeDays(AppQmlWindow& window);
std::string homeDayId(int n);

// Home, a day's detail, the form, the settings and the account sheet at a
// phone's, a tablet's, a laptop's and a large monitor's width.
std::vector<Scene> widthScenes();

// The categories screen: empty, failed, its rows, typing a name, the
// rename and delete dialogs, and a row being dragged.
std::vector<Scene> categoriesScenes();

// The search screen: no days, failed, every day, matches in Latin and
// Chinese text and through a category name, and no match.
std::vector<Scene> searchScenes();

// The day form, wide and narrow: a new day, an anniversary edited, the
// date picker and the new-category dialog open, failed checks and a missing
// day.
std::vector<Scene> formScenes();

// Lunar days: their tiles at home, a leap-month day's detail and form (the
// month list open), and a new day switched to the lunar calendar.
std::vector<Scene> lunarScenes();

// The settings screen in each account and sync state.
std::vector<Scene> settingsScenes();

// The link and log-in sheets: empty, with field issues, with each banner,
// submitting and in conflict.
std::vector<Scene> accountScenes();

} // namespace norva::testing
