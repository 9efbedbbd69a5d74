/*
 * Builds the home screen's scenes over one shared set of days. storeDays writes categories, days
 * and the widget's choice through the window's services; homeScene wraps that in a phone-sized
 * window with a sync server address, and the afterShown steps start a sync, open a menu, delete a
 * day or press a key. A day's id follows from its place in the array, so a scene can name a day by
 * number. storeHomeDays and homeDayId lend the same days and ids to other scene sets.
 */
#include "actions/delete_undo.h"
#include "days/category.h"
#include "screenshots/scene.h"
#include "services/providers.h"
#include "support/event_builder.h"
#include "support/run_task.h"
#include "sync/sync_status.h"

#include <QSize>
#include <QTest>
#include <array>
#include <string>

namespace norva::testing {

namespace {

const std::string familyId = "00000000-0000-4000-8000-0000000000c1";
const std::string workId = "00000000-0000-4000-8000-0000000000c2";

// Pads the number to twelve decimal digits: 2 gives an id ending in 000000000002, and 10 one
// ending in 10, not 0a. The id is 36 characters long, so it fits the buffer with its closing zero.
std::string dayId(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    return id;
}

// One day per cover, of every kind, with and without note and category;
// one pinned, one shown on the widget.
void storeDays(AppQmlWindow& window) {
    AppServices& services = window.services();
    services.categories().upsert(
        Category(CategoryFields{.clientId = familyId, .name = "Family", .sortOrder = 0}), false);
    services.categories().upsert(
        Category(CategoryFields{.clientId = workId, .name = "Work", .sortOrder = 1}), false);
    struct Day {
        const char* cover;
        EventType type;
        const char* date;
        const char* title;
        // Null leaves the note unset, while a blank one, as the coast trip's three spaces, is
        // stored as it stands.
        const char* note;
        // Points at one of the id constants above, or is null for a day without a category.
        const std::string* category;
    };
    // The order matters, as places are used as ids: 0 is the day deleted in deleted-undo, 2 is the
    // widget's day and the one right-clicked, and 4 is pinned. Append new days at the end to keep
    // these.
    const std::array days{
        Day{"dawn", EventType::countdown, "2031-07-14", "Launch day", "Pack the night before.",
            &workId},
        Day{"dusk", EventType::countUp, "2016-04-02", "Together", nullptr, &familyId},
        Day{"mint", EventType::anniversary, "1990-09-21", "Mum's birthday", nullptr, &familyId},
        Day{"lavender", EventType::countdown, "2030-02-01", "Trip to the coast", "   ", nullptr},
        Day{"slate", EventType::countdown, "2024-03-01", "Old deadline", nullptr, &workId},
        Day{"coral", EventType::countUp, "2023-01-01", "No sugar",
            "A long note that goes on "
            "and on until it has to be cut with an ellipsis at the end of its one line",
            nullptr},
        Day{"sunrise", EventType::countdown, "2032-12-24", "Winter holiday", nullptr, nullptr},
        Day{"ocean", EventType::countUp, "2020-06-01",
            "A very long title for a day that "
            "takes the whole width of the tile",
            nullptr, nullptr},
        Day{"forest", EventType::anniversary, "2015-05-20", "Wedding", nullptr, &familyId},
        Day{"duskGlow", EventType::countdown, "2033-01-01", "New year", nullptr, nullptr},
        Day{"localPhoto", EventType::countUp, "2022-08-08", "Garden", nullptr, nullptr},
    };
    for (std::size_t i = 0; i < days.size(); ++i) {
        const Day& day = days[i];
        EventFields fields = dayFields(day.type, day.date, day.title, dayId(static_cast<int>(i)));
        fields.theme = Json{{"cover", day.cover}};
        if (day.note) {
            fields.note = day.note;
        }
        if (day.category) {
            fields.categoryClientId = *day.category;
        }
        // Only anniversaries repeat, so the other kinds get no frequency or interval.
        if (day.type == EventType::anniversary) {
            fields.anniversaryFreq = AnniversaryFreq::year;
            fields.anniversaryInterval = 1;
        }
        fields.pinned = i == 4;
        services.events().upsert(Event(fields), false);
    }
    // Mum's birthday, chosen after the loop so that the day is already stored.
    services.pins().selectEvent(dayId(2));
}

// Sets no route, so the page opens where the router starts. The default address has nothing
// answering, so a scene that starts a sync there gets a failed one.
Scene homeScene(
    const char* name, std::function<void(AppQmlWindow&)> prepare,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {},
    std::string syncServer = "http://127.0.0.1:9") {
    return Scene{
        .name = QStringLiteral("home-") + QString::fromLatin1(name),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = QSize(420, 860),
        .prepare = std::move(prepare),
        .afterShown = std::move(afterShown),
        .syncServer = std::move(syncServer),
    };
}

} // namespace

void storeHomeDays(AppQmlWindow& window) {
    storeDays(window);
}

std::string homeDayId(int n) {
    return dayId(n);
}

// The tiles at the narrowest window a phone gives and on a desktop's.
Scene homeSceneAt(const char* name, QSize size) {
    Scene scene = homeScene(name, storeDays);
    // Replaces homeScene's 420 by 860; the name and the days stay as given.
    scene.size = size;
    return scene;
}

// Four scenes draw the same days and differ only in the sync: tiles-offline starts none,
// tiles-syncing starts one whose requests are held, tiles-error one that nothing answers, and
// tiles-clock-skew one that is refused.
std::vector<Scene> homeScenes() {
    return {
        homeSceneAt("tiles-narrow", QSize(360, 760)),
        homeSceneAt("tiles-wide", QSize(1280, 800)),
        homeScene("empty", [](AppQmlWindow&) {}),
        homeScene("failed",
                  [](AppQmlWindow& window) {
                      // The days come first, because the update below changes only rows that
                      // already exist.
                      storeDays(window);
                      // A row no day can be read from: the list cannot load.
                      window.services().database().connection().exec(
                          "UPDATE events SET target_date = 'not a date'");
                  }),
        homeScene("tiles-offline", storeDays),
        homeScene("tiles-syncing", storeDays, startSync, silentSyncServer()),
        homeScene("tiles-error", storeDays, startSync),
        homeScene("tiles-clock-skew", storeDays, startSync, clockSkewSyncServer()),
        homeScene("day-menu", storeDays,
                  [](AppQmlWindow& window) {
                      // The joined string is a temporary that lives to the end of this statement,
                      // so its c_str() holds for the whole lookup.
                      QQuickItem* tile = window.findShown(("day-tile-" + dayId(2)).c_str());
                      QTest::mouseClick(&window.window(), Qt::RightButton, {},
                                        AppQmlWindow::centreOf(tile));
                  }),
        homeScene(
            "deleted-undo", storeDays,
            [](AppQmlWindow& window) {
                // Deleted through the undo provider and not through the events store, as the scene
                // is about the undo that follows a delete.
                runTask(
                    window.services().container().read(deleteUndoProvider)->deleteDay(dayId(0)));
            }),
        homeScene("shortcuts-sheet", storeDays,
                  [](AppQmlWindow& window) { QTest::keyClick(&window.window(), Qt::Key_F1); }),
    };
}

} // namespace norva::testing
