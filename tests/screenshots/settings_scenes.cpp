/*
 * Builds the scenes that show the settings page in its sign-in, sync and data-file states. A scene
 * sets the route to /settings, brings the window's services into a state before the page is shown,
 * and may then act on the page. The steps before showing go through the service container, the
 * stores and files in the temporary folder, while the steps after it look up QML objects by name.
 * The two halves of a data scene meet through a file name alone, so the name given to preview must
 * be one that storeDayAndFiles writes.
 */
#include "backup/backup_document.h"
#include "screenshots/scene.h"
#include "services/providers.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "sync/account_controller.h"
#include "sync/secret_box_protector.h"
#include "sync/sync_status.h"

#include <QUuid>
#include <filesystem>
#include <fstream>
#include <string>

namespace norva::testing {

namespace {

// The files the data scenes read, in the system's temporary folder.
std::filesystem::path dataFile(const char* name) {
    // The name is fixed, so a later run overwrites the files of an earlier one, and two runs at
    // once on one machine would share them.
    return std::filesystem::temp_directory_path() / (std::string("norva-screens-") + name);
}

// A new account of the reference server, with a sync done: the section
// shows its e-mail and the last-synced time.
void signIn(AppQmlWindow& window) {
    state::ProviderContainer& container = window.services().container();
    // Eight characters of a fresh UUID make the address new on each call, so the link does not
    // meet an account that an earlier scene left on the same server.
    const std::string email =
        "sam-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toStdString() +
        "@example.com";
    runTask(container.read(accountControllerProvider)->link(email, "long password"));
    // The wait ends at the first view that is not syncing, whatever the outcome of the sync was.
    waitUntil([&] {
        return container.read(syncControllerProvider)->view().kind != SyncViewKind::syncing;
    });
}

// Signed in, then the stored tokens stop opening (sealed under a key this
// device does not have), and a sync finds it.
void signInThatNeedsRenewing(AppQmlWindow& window) {
    signIn(window);
    AppServices& services = window.services();
    SecretBoxProtector otherKey(SecretKey{7});
    // Reads the session through the app's own store and writes it back to the same database
    // through a store with the other key. The read result is dereferenced unchecked, so signIn
    // must have stored a session before this.
    SqliteAuthStore(services.database(), otherKey).write(*services.authStore().read());
    runTask(services.container().read(syncControllerProvider)->retry());
}

// Signed in as far as this device knows, the log-out waiting on a server
// that never answers.
void signedInSession(AppQmlWindow& window) {
    // Written straight into the store with made-up ids and tokens, so no server has to answer
    // first. With isGuest false the session counts as an account, not a guest.
    window.services().authStore().write(
        AuthSession{.user = {.id = "u", .email = "sam@example.com", .isGuest = false},
                    .device = {.id = "d", .devicePublicId = "p", .platform = "windows"},
                    .tokens = {.accessToken = "a", .refreshToken = "r"}});
}

// A backup of three days, one of them also on this device with a later
// edit, and a calendar with events the import leaves out.
void storeDayAndFiles(AppQmlWindow& window) {
    const Instant edited = CivilDate(2025, 1, 1).toUtc();
    const auto day = [&](const char* id, const char* title, const char* date, Instant at) {
        return Event(EventFields{.clientId = id,
                                 .title = title,
                                 .type = EventType::countdown,
                                 .targetDate = CivilDate::parse(date),
                                 .updatedAt = at});
    };
    // Shares the id d1 with the backup but is stamped one hour later and has another title, so the
    // preview meets one day that is newer on the device beside two that only the file has.
    window.services().events().upsert(
        day("d1", "Trip to Lisbon", "2031-05-01", edited + std::chrono::hours(1)));
    writeBackupFile(dataFile("backup.json"),
                    BackupDocument{.exportedAt = edited,
                                   .days = {day("d1", "Trip", "2031-05-01", edited),
                                            day("d2", "毕业典礼", "2030-09-01", edited),
                                            day("d3", "Moving day", "2029-03-15", edited)},
                                   .settings = BackupSettings{.appearance = AppearanceMode::dark}});
    // Binary mode keeps the \r\n line ends as written; text mode on Windows would turn them into
    // \r\r\n. The stream is a temporary, so the file is closed at the end of the statement and
    // complete before a preview reads it.
    std::ofstream(dataFile("calendar.ics"), std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n"
           "BEGIN:VEVENT\r\nUID:a@x\r\nSUMMARY:Mum's birthday\r\nDTSTART;VALUE=DATE:19600331\r\n"
           "RRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:b@x\r\nSUMMARY:Team meeting\r\nDTSTART:20250301T100000Z\r\n"
           "END:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:c@x\r\nSUMMARY:Gym\r\nDTSTART;VALUE=DATE:20250303\r\n"
           "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Returns a step to run later. Both arguments are captured as bare pointers, so they must outlive
// the scene, as string literals do.
std::function<void(AppQmlWindow&)> preview(const char* method, const char* file) {
    return [method, file](AppQmlWindow& window) {
        // The controller is looked up below the settings screen by object name, so the screen must
        // exist by then; that is why this runs as an afterShown step.
        QObject* files =
            window.find("settings-screen")
                ->findChild<QObject*>(QStringLiteral("settings-data-files-controller"));
        QMetaObject::invokeMethod(
            files, method,
            Q_ARG(QUrl, QUrl::fromLocalFile(QString::fromStdString(dataFile(file).string()))));
        // The preview counts as ready once the dialog's accept button is found shown.
        waitUntil([&] { return window.findShown("dialog-accept") != nullptr; });
    };
}

void pressLogOut(AppQmlWindow& window) {
    // Invokes the signal by name, so no pointer position is involved, but the button must already
    // exist.
    QMetaObject::invokeMethod(window.find("settings-logout"), "clicked");
}

Scene settingsScene(
    const char* name, std::function<void(AppQmlWindow&)> prepare,
    std::function<void(AppQmlWindow&)> afterShown = [](AppQmlWindow&) {},
    std::string syncServer = "http://127.0.0.1:9") {
    return Scene{
        .name = QStringLiteral("settings-") + QString::fromLatin1(name),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        // Tall enough for the whole list.
        .size = QSize(420, 1480),
        .prepare =
            [prepare = std::move(prepare)](AppQmlWindow& window) {
                // The route comes first and prepare second, and showScene runs both before it
                // shows the page.
                window.router().go("/settings");
                prepare(window);
            },
        .afterShown = std::move(afterShown),
        .syncServer = std::move(syncServer),
    };
}

// Fills the place of a step that has nothing to do. The steps are called without a check, and an
// empty std::function would throw.
void nothing(AppQmlWindow&) {}

} // namespace

std::vector<Scene> settingsScenes() {
    // guest-syncing, guest-error and clock-skew run the same steps and differ only in the server
    // they are given; guest-error keeps the default address.
    return {
        settingsScene("guest-offline", nothing),
        settingsScene("guest-syncing", nothing, startSync, silentSyncServer()),
        settingsScene("guest-error", nothing, startSync),
        settingsScene("clock-skew", nothing, startSync, clockSkewSyncServer()),
        settingsScene("signed-in", signIn, nothing, referenceSyncServer()),
        settingsScene("signing-out", signedInSession, pressLogOut, silentSyncServer()),
        settingsScene("sign-in-needs-renewing", signInThatNeedsRenewing, nothing,
                      referenceSyncServer()),
        settingsScene("restore-preview", storeDayAndFiles,
                      preview("previewRestore", "backup.json")),
        settingsScene("import-preview", storeDayAndFiles, preview("previewImport", "calendar.ics")),
    };
}

} // namespace norva::testing
