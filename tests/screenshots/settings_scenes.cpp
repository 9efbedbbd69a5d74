#include "screenshots/scene.h"
#include "services/providers.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "sync/account_controller.h"
#include "sync/secret_box_protector.h"
#include "sync/sync_status.h"

#include <QUuid>
#include <string>

namespace norva::testing {

namespace {

// A new account of the reference server, with a sync done: the section
// shows its e-mail and the last-synced time.
void signIn(AppQmlWindow& window) {
    state::ProviderContainer& container = window.services().container();
    const std::string email =
        "sam-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toStdString() +
        "@example.com";
    runTask(container.read(accountControllerProvider)->link(email, "long password"));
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
    SqliteAuthStore(services.database(), otherKey).write(*services.authStore().read());
    runTask(services.container().read(syncControllerProvider)->retry());
}

// Signed in as far as this device knows, the log-out waiting on a server
// that never answers.
void signedInSession(AppQmlWindow& window) {
    window.services().authStore().write(
        AuthSession{.user = {.id = "u", .email = "sam@example.com", .isGuest = false},
                    .device = {.id = "d", .devicePublicId = "p", .platform = "windows"},
                    .tokens = {.accessToken = "a", .refreshToken = "r"}});
}

void pressLogOut(AppQmlWindow& window) {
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
        .size = QSize(420, 1240),
        .prepare =
            [prepare = std::move(prepare)](AppQmlWindow& window) {
                window.router().go("/settings");
                prepare(window);
            },
        .afterShown = std::move(afterShown),
        .syncServer = std::move(syncServer),
    };
}

void nothing(AppQmlWindow&) {}

} // namespace

std::vector<Scene> settingsScenes() {
    return {
        settingsScene("guest-offline", nothing),
        settingsScene("guest-syncing", nothing, startSync, silentSyncServer()),
        settingsScene("guest-error", nothing, startSync),
        settingsScene("clock-skew", nothing, startSync, clockSkewSyncServer()),
        settingsScene("signed-in", signIn, nothing, referenceSyncServer()),
        settingsScene("signing-out", signedInSession, pressLogOut, silentSyncServer()),
        settingsScene("sign-in-needs-renewing", signInThatNeedsRenewing, nothing,
                      referenceSyncServer()),
    };
}

} // namespace norva::testing
