/*
 * Builds the screenshot scenes of the categories screen: empty, failing to load, filled, and in
 * the middle of typing, renaming, deleting or dragging. Each scene first prepares the stored data
 * and then opens the screen; once it is shown, a second step may play mouse and keyboard input to
 * reach the state to be pictured. Categories and days get ids from fixed numbers, so the later
 * steps can find a row's buttons by object name.
 */
#include "days/category.h"
#include "screenshots/scene.h"
#include "support/event_builder.h"
#include "support/type_text.h"
#include "ui/screens/home/home_services.h"

#include <QQuickItem>
#include <QTest>
#include <array>
#include <string>

namespace norva::testing {

namespace {

// Categories in both languages, one from the server with its colour, one
// with a long name, and days in most of them (one deleted, not counted).
void storeCategories(AppQmlWindow& window) {
    // Category ids run from 1 to 5 in the order of the names, so the scenes' clientIdOf(1) is
    // "Family" and clientIdOf(2) is "工作", the one with a colour.
    AppServices& services = window.services();
    const std::array<const char*, 5> names{"Family", "工作", "Travel plans with friends and family",
                                           "健康", "Anniversaries"};
    for (std::size_t n = 0; n < names.size(); ++n) {
        CategoryFields fields{.clientId = clientIdOf(static_cast<int>(n) + 1),
                              .name = names[n],
                              .sortOrder = static_cast<std::int64_t>(n)};
        if (n == 1) {
            fields.color = "#4F7CFF";
        }
        services.categories().upsert(Category(std::move(fields)), false);
    }
    // The remainder spreads nine days over the first four categories: n = 0, 4 and 8 go to id 1,
    // the other three get two each, and "Anniversaries" gets none.
    for (int n = 0; n < 9; ++n) {
        EventFields fields = dayFields(EventType::countdown, "2031-01-01",
                                       "Day " + std::to_string(n), clientIdOf(100 + n));
        fields.categoryClientId = clientIdOf(1 + n % 4);
        services.events().upsert(Event(fields), false);
    }
    // Id 108 is the day with n = 8, the third in "Family". Without it each of the four categories
    // counts two days.
    services.events().softDelete(clientIdOf(108), CivilDate(2024, 1, 1).toUtc());
}

// Clicks the middle of the item with that name. If none is shown it does nothing, and the scene is
// pictured as it stands.
void clickOn(AppQmlWindow& window, const std::string& objectName) {
    if (QQuickItem* item = window.findShown(objectName.c_str())) {
        QTest::mouseClick(&window.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    }
}

Scene categoriesScene(
    const char* name, std::function<void(AppQmlWindow&)> prepare,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {}) {
    return Scene{
        .name = QStringLiteral("categories-") + QString::fromLatin1(name),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = QSize(420, 760),
        .prepare =
            [prepare = std::move(prepare)](AppQmlWindow& window) {
                // Data goes in before the screen opens, so that its first read already meets the
                // rows, or the missing table.
                prepare(window);
                window.router().go("/categories");
            },
        .afterShown = std::move(afterShown),
    };
}

} // namespace

std::vector<Scene> categoriesScenes() {
    return {
        categoriesScene("empty", [](AppQmlWindow&) {}),
        categoriesScene("failed",
                        [](AppQmlWindow& window) {
                            // Has to come before the drop, as storing a category needs the table
                            // too.
                            storeCategories(window);
                            // The list cannot be read without its table.
                            window.services().database().connection().exec("DROP TABLE categories");
                        }),
        categoriesScene("rows", storeCategories),
        categoriesScene("typing", storeCategories,
                        [](AppQmlWindow& window) {
                            // The click gives the field the focus; typed keys go to whatever holds
                            // it.
                            clickOn(window, "categories-name-field");
                            typeText(window.window(), QStringLiteral("Birthdays"));
                        }),
        categoriesScene(
            "rename-dialog", storeCategories,
            [](AppQmlWindow& window) { clickOn(window, "category-rename-" + clientIdOf(2)); }),
        categoriesScene("rename-dialog-blank", storeCategories,
                        [](AppQmlWindow& window) {
                            clickOn(window, "category-rename-" + clientIdOf(1));
                            // Selects the whole name so that the space replaces it. The field then
                            // holds a single blank, not an empty text, which is the case this
                            // dialog scene shows.
                            QTest::keyClick(&window.window(), Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClick(&window.window(), Qt::Key_Space);
                        }),
        categoriesScene(
            "delete-dialog", storeCategories,
            [](AppQmlWindow& window) { clickOn(window, "category-delete-" + clientIdOf(1)); }),
        categoriesScene("dragging", storeCategories,
                        [](AppQmlWindow& window) {
                            // The handle of the first row, "Family", so that a downward drag has
                            // rows to pass.
                            QQuickItem* handle =
                                window.findShown(("category-drag-" + clientIdOf(1)).c_str());
                            if (!handle) {
                                return;
                            }
                            const QPoint at = AppQmlWindow::centreOf(handle);
                            QTest::mousePress(&window.window(), Qt::LeftButton, {}, at);
                            // Eight moves of 10 pixels, 80 in all, with a short delay before each,
                            // so the drag is seen as gradual motion. The button is never released,
                            // which keeps the row in the air for the picture.
                            for (int step = 1; step <= 8; ++step) {
                                QTest::mouseMove(&window.window(), at + QPoint(0, step * 10), 10);
                            }
                        }),
    };
}

} // namespace norva::testing
