/*
 * Puts the appearance and language settings through the same tests, each described by a
 * SettingCase of functions, SQL and expected names. A change goes through a controller, which
 * stores the value, shows it, tells its listeners and has the widget's snapshot published again;
 * if the storing fails, none of the later steps may happen. SQL run on a second connection changes
 * the database from outside, either to store a value or to make writes fail. A last test gives a
 * controller a repository whose reads throw.
 */
#include "services/app_services.h"
#include "services/providers.h"
#include "settings/device_settings.h"
#include "support/app_start_options.h"
#include "support/event_builder.h"
#include "support/published_snapshots.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <string>
#include <vector>

namespace norva {
namespace {

// One of the two settings, as its controller and the stored row see it.
struct SettingCase {
    const char* name;
    // Changes the setting through its controller to the named value.
    std::function<QCoro::Task<void>(state::ProviderContainer&, const std::string&)> change;
    // The value the controller shows, by its stored name.
    std::function<std::string(state::ProviderContainer&)> shown;
    // The value stored in the database, by its stored name.
    std::function<std::string(SettingsRepository&)> stored;
    // Tells `told` the stored name of each value the controller takes.
    std::function<Subscription(state::ProviderContainer&, std::vector<std::string>& told)> listen;
    // SQL that stores a value (?) behind the app's back.
    const char* storeSql;
    // A trigger that makes every write of the setting fail.
    const char* failWrites;
    // The snapshot has its own names: the language is found there under locale, and its value
    // zh-CN appears as zh.
    const char* snapshotKey;
    // The value the tests change to with success. It must differ from system, the value shown
    // before a choice is made.
    const char* first;
    const char* firstInSnapshot;
    // The value whose write is made to fail. It must differ from the first, or a wrongly accepted
    // change could not be seen.
    const char* second;
};

template <typename Controller>
std::string shownName(const Controller& controller) {
    return std::string(wireName(controller.shown()));
}

// The callback keeps a reference to told, so the vector must outlive the returned subscription.
// The caller has to hold on to that subscription to go on listening.
template <typename Controller>
Subscription listenTo(Controller& controller, std::vector<std::string>& told) {
    return controller.onChange(
        [&told](const auto& value) { told.push_back(std::string(wireName(*value.value))); });
}

// The appearance has a table of its own and is written with an INSERT, so the trigger watches
// inserts. SQLite refuses a trigger on a table that does not exist; the SQL that stores a value
// therefore creates the table if needed, and the tests that add the trigger make a successful
// change first.
const SettingCase appearance{
    .name = "Appearance",
    .change = [](state::ProviderContainer& container,
                 const std::string& name) -> QCoro::Task<void> {
        // Not a coroutine itself: it reads the name at once and hands on the controller's task, so
        // the name's reference is not used after the return.
        return container.read(appearanceProvider)->setAppearance(readAppearanceMode(name));
    },
    .shown = [](state::ProviderContainer& c) { return shownName(*c.read(appearanceProvider)); },
    .stored = [](SettingsRepository& s) { return std::string(wireName(s.appearance())); },
    .listen =
        [](state::ProviderContainer& c, std::vector<std::string>& told) {
            return listenTo(*c.read(appearanceProvider), told);
        },
    .storeSql = "CREATE TABLE IF NOT EXISTS device_appearance (id INTEGER NOT NULL PRIMARY KEY, "
                "appearance TEXT NOT NULL); "
                "INSERT OR REPLACE INTO device_appearance (id, appearance) VALUES (1, 'dark')",
    .failWrites = "CREATE TRIGGER no_appearance BEFORE INSERT ON device_appearance "
                  "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END",
    .snapshotKey = "appearance",
    .first = "dark",
    .firstInSnapshot = "dark",
    .second = "light",
};

// The language is a column of row 1 in device_settings and is written with an UPDATE, so the
// trigger watches updates. The SQL that stores a value needs that row to exist, as an UPDATE
// without a match changes nothing. The column holds zh_CN with an underscore while the controller
// shows zh-CN, so the first test also covers that translation.
const SettingCase language{
    .name = "Language",
    .change = [](state::ProviderContainer& container,
                 const std::string& name) -> QCoro::Task<void> {
        return container.read(languageProvider)->setOverride(readLanguageOverride(name));
    },
    .shown = [](state::ProviderContainer& c) { return shownName(*c.read(languageProvider)); },
    .stored = [](SettingsRepository& s) { return std::string(wireName(s.language())); },
    .listen =
        [](state::ProviderContainer& c, std::vector<std::string>& told) {
            return listenTo(*c.read(languageProvider), told);
        },
    .storeSql = "UPDATE device_settings SET language = 'zh_CN' WHERE id = 1",
    .failWrites = "CREATE TRIGGER no_language BEFORE UPDATE ON device_settings "
                  "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END",
    .snapshotKey = "locale",
    .first = "zh-CN",
    .firstInSnapshot = "zh",
    .second = "en",
};

class DeviceSettingTest : public ::testing::TestWithParam<SettingCase> {
protected:
    // A pinned day gives the widget something to show in its snapshots. The connection closes with
    // the constructor, before an app opens the same file.
    DeviceSettingTest() {
        NorvaDatabase database(databaseFile());
        SqliteEventRepository(database).upsert(
            Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
        SqliteWidgetPinStore(database).selectEvent(
            testing::dayFields(EventType::countdown, "2030-01-01").clientId);
    }

    std::filesystem::path databaseFile() const { return folder / "norva.sqlite"; }

    // Waiting for the publisher here lets a test count the snapshots from a settled state. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<AppServices> start() {
        auto app =
            std::make_unique<AppServices>(testing::appStartOptionsIn(folder, messenger.appSide()));
        // The start-up refresh is published before the test looks.
        EXPECT_TRUE(testing::waitUntil([&] { return app->publisher().idle(); }));
        return app;
    }

    // Runs SQL on the database file through a connection of its own.
    void runSql(const char* sql) const {
        // Opened without the create flag, so a missing file throws and does not turn into a new,
        // empty database.
        SQLite::Database database(databaseFile().string(), SQLite::OPEN_READWRITE);
        database.exec(sql);
    }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    testing::PublishedSnapshots published{messenger.hostSide()};
};

TEST_P(DeviceSettingTest, StartsFromTheStoredValue) {
    // One full run first, started and ended, so that the SQL changes a database an app has already
    // used and the next start has to read it.
    start().reset();
    runSql(GetParam().storeSql);
    const auto app = start();
    EXPECT_EQ(GetParam().shown(app->container()), GetParam().first);
}

TEST_P(DeviceSettingTest, StoresShowsThenRepublishesAChange) {
    const auto app = start();
    EXPECT_EQ(GetParam().shown(app->container()), "system");
    // Start-up has already published, so only the difference from this count belongs to the
    // change.
    const std::size_t before = published.snapshots.size();

    // The task ends only after the snapshot is published, which is why the count is checked below
    // without another wait.
    testing::runTask(GetParam().change(app->container(), GetParam().first));

    EXPECT_EQ(GetParam().shown(app->container()), GetParam().first);
    ASSERT_EQ(published.snapshots.size(), before + 1);
    // Read in full before the second start() below, which can publish more snapshots and so move
    // the elements of this list.
    const nlohmann::json& snapshot = published.snapshots.back();
    EXPECT_EQ(snapshot.at(GetParam().snapshotKey), GetParam().firstInSnapshot);
    // Nothing has synced: the republished day says it is offline.
    EXPECT_EQ(snapshot.at("offline"), true);
    EXPECT_EQ(GetParam().stored(app->settings()), GetParam().first);
    // Stored for the next start.
    EXPECT_EQ(GetParam().shown(start()->container()), GetParam().first);
}

TEST_P(DeviceSettingTest, AFailedWriteKeepsTheOldChoiceAndRepublishesNothing) {
    const auto app = start();
    // A successful change first, so that keeping the old choice can be told from falling back to
    // system.
    testing::runTask(GetParam().change(app->container(), GetParam().first));
    const std::size_t before = published.snapshots.size();
    // Added while the app has the database open. SQLite notices the changed schema, so the app's
    // next write runs into the trigger.
    runSql(GetParam().failWrites);

    // The failure reaches whoever awaits the task, so a screen can report it.
    EXPECT_THROW(testing::runTask(GetParam().change(app->container(), GetParam().second)),
                 std::exception);

    EXPECT_EQ(GetParam().shown(app->container()), GetParam().first);
    EXPECT_EQ(GetParam().stored(app->settings()), GetParam().first);
    // An unchanged count shows that the failed write stopped the change before publishing.
    EXPECT_EQ(published.snapshots.size(), before);
}

TEST_P(DeviceSettingTest, TellsItsListenersOfEachChangeOnly) {
    const auto app = start();
    std::vector<std::string> told;
    // Listening starts after the app does, and the value already shown is not told: the list holds
    // just the one later change.
    const Subscription listening = GetParam().listen(app->container(), told);
    testing::runTask(GetParam().change(app->container(), GetParam().first));
    runSql(GetParam().failWrites);
    EXPECT_THROW(testing::runTask(GetParam().change(app->container(), GetParam().second)),
                 std::exception);
    // One entry for two attempts: the failed change to the second value was not announced.
    EXPECT_EQ(told, (std::vector<std::string>{GetParam().first}));
}

INSTANTIATE_TEST_SUITE_P(Settings, DeviceSettingTest, ::testing::Values(appearance, language),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings repository whose reads fail, as a broken database does.
class UnreadableSettings final : public SettingsRepository {
public:
    AppearanceMode appearance() override { throw IoError("unreadable"); }
    void setAppearance(AppearanceMode) override {}
    LanguageOverride language() override { throw IoError("unreadable"); }
    void setLanguage(LanguageOverride) override {}
    std::string devicePublicId() override { return {}; }
};

TEST(DeviceSettingReadTest, AFailedReadShowsSystemUntilAChoiceIsMade) {
    UnreadableSettings settings;
    int republished = 0;
    // The republishing step is handed in as a coroutine that only counts, so the controller needs
    // neither an app nor a publisher here.
    AppearanceController controller(settings, [&]() -> QCoro::Task<void> {
        ++republished;
        co_return;
    });
    // The error stays visible in value(), while shown() covers it with system so that a caller has
    // a mode to use.
    EXPECT_TRUE(controller.value().hasError());
    EXPECT_EQ(controller.shown(), AppearanceMode::system);

    testing::runTask(controller.setAppearance(AppearanceMode::dark));
    EXPECT_EQ(controller.shown(), AppearanceMode::dark);
    // Constructing the controller with a failed read published nothing; the one call comes from
    // the choice.
    EXPECT_EQ(republished, 1);
}

} // namespace
} // namespace norva
