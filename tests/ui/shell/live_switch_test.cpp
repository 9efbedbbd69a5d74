#include "engine/view_controller.h"
#include "shell/display_state.h"
#include "shell/theme_model.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace norva {
namespace {

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (!root) {
        return nullptr;
    }
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QString textOf(QQuickItem* root, const char* name) {
    QQuickItem* item = findItem(root, QString::fromLatin1(name));
    return item ? QQmlProperty::read(item, "text").toString() : QString();
}

// The real app on its engine and view in this process, as the host starts
// it, with its data in a temporary home.
class LiveSwitchTest : public ::testing::Test {
protected:
    LiveSwitchTest() {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
        qputenv("LOCALAPPDATA", QByteArray::fromStdString((folder / "local").string()));
        // The tokens' key goes to a file beside the database, not a keyring.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        view = std::make_unique<engine::ViewController>(
            std::make_unique<engine::Engine>(engine::EngineProject::fromDataFolder(
                NORVA_DATA_DIR, {"--sync-server", "http://127.0.0.1:9"})),
            420, 640);
        view->view()->show();
        EXPECT_TRUE(testing::waitUntil([&] { return view->firstFrameDrawn(); }, 30000))
            << view->startError().toStdString();
    }

    ~LiveSwitchTest() override {
        // The launch sync (to a port nobody listens on) ends first: a request
        // still open when the app goes would leave its coroutine unfinished.
        EXPECT_TRUE(testing::waitUntil([&] { return !launchSyncRunning(); }));
        view.reset();
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("LOCALAPPDATA");
    }

    QQuickItem* root() const { return view->rootItem(); }
    // The shell the app lent to the engine its screens are shown on.
    DisplayState* shownDisplayState() const {
        return DisplayState::create(&view->engine()->qmlEngine(), nullptr);
    }

    bool launchSyncRunning() const {
        QQuickItem* notice = findItem(root(), "home-sync-notice");
        return notice && notice->isVisible() &&
               QQmlProperty::read(notice, "tone").toInt() == syncingTone;
    }

    static constexpr int syncingTone = 0;

    testing::TempFolder folder;
    std::unique_ptr<engine::ViewController> view;
};

TEST_F(LiveSwitchTest, ALanguageChangeRewordsTheShownScreen) {
    ASSERT_NE(findItem(root(), "home-screen"), nullptr);
    DisplayState* shell = shownDisplayState();

    shell->setLanguage("en");
    ASSERT_TRUE(testing::waitUntil([&] { return textOf(root(), "scaffold-title") == "Home"; }));
    EXPECT_EQ(shell->applicationTitle(), "Lumeno");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    shell->setLanguage("zh-CN");
    ASSERT_TRUE(testing::waitUntil([&] { return textOf(root(), "scaffold-title") == "首页"; }));
    EXPECT_EQ(shell->localeName(), "zh_CN");
    EXPECT_EQ(shell->applicationTitle(), "澜记");
    // The built-in controls speak Chinese too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "取消");
    // Still the same screen: nothing was rebuilt from scratch.
    EXPECT_NE(findItem(root(), "home-screen"), nullptr);
}

TEST_F(LiveSwitchTest, AnAppearanceChangeRepaintsTheShownScreen) {
    DisplayState* shell = shownDisplayState();
    const QPoint empty(210, 400);
    const auto shownColour = [&] {
        return view->view()->grabWindow().pixelColor(empty);
    };

    shell->setAppearance("light");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return shownColour() == ThemeModel::colour(NorvaTheme::light().background); }));
    EXPECT_EQ(shell->appearance(), "light");

    shell->setAppearance("dark");
    EXPECT_TRUE(shell->dark());
    EXPECT_TRUE(testing::waitUntil(
        [&] { return shownColour() == ThemeModel::colour(NorvaTheme::dark().background); }));
}

} // namespace
} // namespace norva
