/*
 * Takes the restore path of the settings screen from a file on disk to stored days and settings,
 * in a real window. Each test writes a file into its own temporary folder and hands its URL to the
 * data controller. It then polls the window until the preview or the snack bar shows the outcome.
 * Applying is a mouse click on the preview's accept button, so the preview has to be open first.
 * Results are read back from the app's services and providers as well as from the screen.
 */
#include "backup/backup_document.h"
#include "services/providers.h"
#include "settings/device_settings.h"
#include "support/app_qml_window.h"
#include "support/event_builder.h"
#include "support/qml_property.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::property;
using testing::waitUntil;

// The settings' data section in the app's settings screen, in a window.
class DataFilesTest : public ::testing::Test {
protected:
    explicit DataFilesTest(bool chinese = false)
        : app(chinese, Brightness::light) {
        app.router().go("/settings");
        screen =
            app.showText("import Norva\nSettingsScreen { route: ({ location: \"/settings\" }) }",
                         QSize(480, 900));
        files = screen->findChild<QObject*>(QStringLiteral("settings-data-files-controller"));
    }

    // Invokes the controller's method by name with a local file URL, so the test picks the file
    // itself. The effect shows later in the window, which is why callers wait on previewOpen() or
    // snackBar() afterwards.
    void call(const char* method, const std::filesystem::path& file) {
        ASSERT_NE(files, nullptr);
        QMetaObject::invokeMethod(
            files, method, Q_ARG(QUrl, QUrl::fromLocalFile(QString::fromStdString(file.string()))));
    }

    // The preview counts as open once its shown counts text contains "Days:", so an item that
    // exists but is not filled yet does not end a wait early.
    bool previewOpen() {
        QQuickItem* message = app.findShown("settings-data-preview-counts");
        return message && property(message, "text").toString().contains("Days:");
    }

    // The frame is awaited before the item's centre is taken, so the click lands where the item is
    // drawn.
    void click(const char* name) {
        app.waitForFrame();
        QQuickItem* item = app.findShown(name);
        ASSERT_NE(item, nullptr) << name;
        QTest::mouseClick(&app.window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    }

    // Gives an empty string while no snack bar is shown, so a wait can poll it without a null
    // check.
    QString snackBar() {
        QQuickItem* text = app.findShown("snack-bar-text");
        return text ? property(text, "text").toString() : QString();
    }

    // Declared before the window, so the folder is destroyed after it.
    testing::TempFolder folder;
    AppQmlWindow app;
    QQuickItem* screen = nullptr;
    QObject* files = nullptr;
};

TEST_F(DataFilesTest, ARestoreShowsWhatItWouldDoAndStoresOnlyWhenApplied) {
    for (const char* button : {"settings-back-up", "settings-restore", "settings-export-calendar",
                               "settings-import-calendar"}) {
        EXPECT_NE(app.find(button), nullptr) << button;
    }
    // The day on the device and the day in the file have different client ids, so the restore adds
    // one and touches none: 1 stored day before, 2 after.
    app.services().events().upsert(
        Event(testing::dayFields(EventType::countdown, "2031-05-01", "Here", "d-here")));
    const auto backup = folder / "days.json";
    writeBackupFile(
        backup, BackupDocument{.exportedAt = CivilDate(2025, 1, 1).toUtc(),
                               .days = {Event(testing::dayFields(EventType::countdown, "2031-06-01",
                                                                 "From the file", "d-file"))}});

    call("previewRestore", backup);
    ASSERT_TRUE(waitUntil([&] { return previewOpen(); }));
    // Only the start is compared, because the same text can go on with a line about the settings,
    // which the next test looks for.
    EXPECT_TRUE(property(app.findShown("settings-data-preview-counts"), "text")
                    .toString()
                    .startsWith("Days: 1 added, 0 changed (newer in the file), 0 kept"));
    EXPECT_EQ(app.services().events().list().size(), 1u) << "a preview changes nothing";

    click("dialog-accept");
    ASSERT_TRUE(waitUntil([&] { return app.services().events().list().size() == 2; }));
    // Counts the day taken from the file, not the two days now in the list.
    EXPECT_TRUE(waitUntil([&] { return snackBar() == "Stored 1 day"; }))
        << snackBar().toStdString();
}

TEST_F(DataFilesTest, ARestoreAppliesTheSettingsOfTheFileAndSaysSoFirst) {
    // Nothing but the settings differ: that alone is worth applying.
    const auto backup = folder / "settings.json";
    writeBackupFile(backup,
                    BackupDocument{.exportedAt = CivilDate(2025, 1, 1).toUtc(),
                                   .settings = BackupSettings{.appearance = AppearanceMode::dark,
                                                              .language = LanguageOverride::zhCN}});

    call("previewRestore", backup);
    // The file holds no days, yet the text still has its "Days:" part, which previewOpen() relies
    // on.
    ASSERT_TRUE(waitUntil([&] { return previewOpen(); }));
    EXPECT_TRUE(property(app.findShown("settings-data-preview-counts"), "text")
                    .toString()
                    .contains("Settings: the backup's appearance and language will be applied"));
    EXPECT_EQ(app.services().settings().appearance(), AppearanceMode::system)
        << "a preview changes nothing";

    click("dialog-accept");
    state::ProviderContainer& container = app.services().container();
    // The choice shown by the provider and the one stored in the settings are checked separately,
    // because the restore has to reach both.
    ASSERT_TRUE(waitUntil(
        [&] { return container.read(appearanceProvider)->shown() == AppearanceMode::dark; }));
    EXPECT_EQ(container.read(languageProvider)->shown(), LanguageOverride::zhCN);
    EXPECT_EQ(app.services().settings().appearance(), AppearanceMode::dark);
    EXPECT_EQ(app.services().settings().language(), LanguageOverride::zhCN);
}

TEST_F(DataFilesTest, AFileThatIsNoBackupIsRefusedWithItsReason) {
    const auto damaged = folder / "damaged.json";
    // The text ends inside the days array: format name and version are right, so it is the broken
    // JSON that gets refused. The stream is a temporary, closed and flushed at the end of this
    // statement, before the preview reads the file.
    std::ofstream(damaged) << R"({"format":"norva-backup","version":1,"days":[)";
    call("previewRestore", damaged);
    EXPECT_TRUE(waitUntil([&] { return snackBar().startsWith("The backup is damaged:"); }))
        << snackBar().toStdString();
    EXPECT_FALSE(previewOpen());
    EXPECT_TRUE(app.services().events().list().empty());
}

} // namespace
} // namespace norva
