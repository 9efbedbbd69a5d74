/*
 * Builds the screenshot scenes of the account sheet: empty, with field errors, with failed
 * answers, and while a submission is pending. Each scene opens the settings screen, then asks for
 * the sheet through the controller's signal, types the given values and may submit. Which answer
 * the sheet gets depends on the sync server chosen for the scene and, on the reference server, on
 * an address linked beforehand by a second set of services.
 */
#include "screens/settings/settings_screen.h"
#include "screenshots/scene.h"
#include "services/app_services.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "sync/account_controller.h"
#include "sync/sync_status.h"

#include <QQmlProperty>
#include <string>

namespace norva::testing {

namespace {

// Cast to AccountSheetController::Mode in fill(), so these numbers have to stay in step with that
// enum.
constexpr int linkMode = 0;
constexpr int loginMode = 1;

// An address another device has already linked on the reference server.
const char* registeredEmail() {
    // A static local runs its initialiser once per process. Three scenes ask for this address, and
    // without the guard the second call would try to link it again.
    static const bool registered = [] {
        TempFolder folder;
        engine::InProcessMessenger messenger;
        AppServices other(appStartOptionsIn(folder, messenger.appSide(), referenceSyncServer()));
        runTask(other.container()
                    .read(accountControllerProvider)
                    ->link("taken@example.com", "long password"));
        // The services and their folder go away when the lambda returns, so a sync still running
        // after the link is given time to end first.
        waitUntil([&] {
            return other.container().read(syncControllerProvider)->view().kind !=
                   SyncViewKind::syncing;
        });
        return true;
    }();
    static_cast<void>(registered);
    return "taken@example.com";
}

// Null while the screen has no sheet, which the wait in fill() allows for.
QObject* openSheet(AppQmlWindow& window) {
    return window.find("settings-screen")->findChild<QObject*>(QStringLiteral("account-sheet"));
}

// What the user typed, and whether the sheet was submitted.
struct Typed {
    // A null text leaves its field untouched, while an empty one would be written. A Typed of {}
    // therefore just opens the sheet in link mode.
    int mode = linkMode;
    const char* carriedEmail = "";
    const char* email = nullptr;
    const char* password = nullptr;
    const char* confirmation = nullptr;
    bool submit = false;
};

// The values are copied into the returned function because it runs later, once the window is
// shown. Only the pointers are copied, so the texts must live that long, as literals do.
std::function<void(AppQmlWindow&)> fill(Typed typed) {
    return [typed](AppQmlWindow& window) {
        // As the screen's controller asks for a sheet, carrying an e-mail.
        auto* settings = window.find("settings-screen")->findChild<SettingsScreenController*>();
        emit settings->accountSheetRequested(AccountSheetController::Mode(typed.mode),
                                             QString::fromUtf8(typed.carriedEmail));
        // The fields are looked up by name only after the sheet exists and reports itself opened;
        // before that there may be nothing to write to.
        waitUntil([&] {
            QObject* sheet = openSheet(window);
            return sheet && QQmlProperty::read(sheet, QStringLiteral("opened")).toBool();
        });
        const auto write = [&window](const char* field, const char* text) {
            if (text) {
                QQmlProperty::write(window.find(field), QStringLiteral("text"),
                                    QString::fromUtf8(text));
            }
        };
        write("account-email-field", typed.email);
        write("account-password-field", typed.password);
        write("account-confirm-field", typed.confirmation);
        // With a server that never answers, the submit button stays disabled and the wait runs
        // out, which leaves the sheet in the pending state that "login-submitting" is meant to
        // show.
        if (typed.submit) {
            QMetaObject::invokeMethod(openSheet(window), "submit");
            // Answered, except by a server that holds its answers.
            waitUntil([&] { return window.find("account-submit")->isEnabled(); }, 3000);
        }
    };
}

// The default server is the one behind "link-network-error"; scenes that need a real answer or an
// endless wait pass their own.
Scene accountScene(
    const char* name, Typed typed, std::string syncServer = "http://127.0.0.1:9",
    std::function<void(AppQmlWindow&)> prepare = [](AppQmlWindow&) {}) {
    return Scene{
        .name = QStringLiteral("account-") + QString::fromLatin1(name),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = QSize(420, 860),
        .prepare =
            [prepare = std::move(prepare)](AppQmlWindow& window) {
                // The screen comes first because fill() later looks up both the controller and the
                // sheet beneath it.
                window.router().go("/settings");
                prepare(window);
            },
        .afterShown = fill(typed),
        .syncServer = std::move(syncServer),
    };
}

} // namespace

// Building this list already talks to the reference server, since registeredEmail() is called here
// and not when a scene is shown. The conflict scene links an address that is taken, and the
// wrong-password scene logs in to that same address.
std::vector<Scene> accountScenes() {
    return {
        accountScene("link-empty", {}),
        accountScene("link-field-issues", {.submit = true}),
        accountScene("login-field-issues",
                     {.mode = loginMode, .email = "sam@", .password = "short", .submit = true}),
        accountScene("link-network-error", {.email = "sam@example.com",
                                            .password = "long password",
                                            .confirmation = "long password",
                                            .submit = true}),
        accountScene("link-conflict",
                     {.email = registeredEmail(),
                      .password = "long password",
                      .confirmation = "long password",
                      .submit = true},
                     referenceSyncServer()),
        accountScene("login-after-conflict", {.mode = loginMode, .carriedEmail = registeredEmail()},
                     referenceSyncServer()),
        accountScene("login-wrong-password",
                     {.mode = loginMode,
                      .email = registeredEmail(),
                      .password = "not the password",
                      .submit = true},
                     referenceSyncServer()),
        accountScene("login-submitting",
                     {.mode = loginMode,
                      .email = "sam@example.com",
                      .password = "long password",
                      .submit = true},
                     silentSyncServer()),
    };
}

} // namespace norva::testing
