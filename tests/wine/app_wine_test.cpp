// The real norva for Windows, from the deployed folder, under Wine: the
// host around the Qt engine and the app, against the real sync server and
// with the real mini window the app starts. Started and looked at through
// the host's probe. What it draws is not looked at: Wine 8 shows no OpenGL
// drawn in a child window, which the engine's view is.
#include "data/database.h"
#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "server/contract_client.h"
#include "support/event_builder.h"
#include "support/reference_server.h"
#include "wine/host_window_fixture.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <set>

namespace norva::testing {
namespace {

constexpr const char* tripId = "00000000-0000-4000-8000-000000000001";
constexpr const char* offline = "http://127.0.0.1:9";

class AppUnderWine : public HostWindowUnderWine {
protected:
    void SetUp() override {
        // Only the OpenGL back end draws under Wine, and only without a
        // render thread; the app leaves the choice to its environment.
        m_wine.setEnvironment("QSG_RHI_BACKEND", "opengl");
        m_wine.setEnvironment("QSG_RENDER_LOOP", "basic");
        // The sanitizer build's choice of software drawing for its own
        // windows would stay white there.
        m_wine.setEnvironment("QT_QUICK_BACKEND", "");
        m_database = m_wine.roamingAppData() / "dev.norva" / "Norva" / "norva.sqlite";
        std::filesystem::remove_all(m_database.parent_path());
    }

    void TearDown() override {
        HostWindowUnderWine::TearDown();
        // The app started the mini window; it outlives the app.
        m_wine.probe({"close"});
    }

    std::filesystem::path program() const override {
        return std::filesystem::path(NORVA_WINDOWS_APP_FOLDER) / "norva.exe";
    }

    // Days of the app's own before it starts, the first chosen for the
    // widget, and the language of its settings.
    void storeDays(LanguageOverride language) const {
        std::filesystem::create_directories(m_database.parent_path());
        NorvaDatabase database(m_database);
        SqliteEventRepository events(database);
        EventFields trip = dayFields(EventType::countdown, "2031-05-01", "Trip to Lisbon", tripId);
        trip.theme = Json{{"cover", "coral"}};
        events.upsert(Event(trip));
        events.upsert(Event(dayFields(EventType::countUp, "2020-02-14", "Together",
                                      "00000000-0000-4000-8000-000000000002")));
        SqliteWidgetPinStore(database).selectEvent(tripId);
        SecureUuidSource uuids;
        SqliteSettingsRepository(database, uuids).setLanguage(language);
    }

    bool miniWindowShows() const { return m_wine.probe({"info"}).count("error") == 0; }

    // The rows of the session the app stored, as stored.
    std::vector<std::string> storedTokens() const {
        SQLite::Database database(m_database.string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(database, "SELECT access_token, refresh_token FROM auth_sessions");
        std::vector<std::string> tokens;
        while (query.executeStep()) {
            tokens.push_back(query.getColumn(0).getString());
            tokens.push_back(query.getColumn(1).getString());
        }
        return tokens;
    }

    std::filesystem::path m_database;
};

TEST_F(AppUnderWine, SyncsItsDaysAsAGuestAndOpensTheDayTheMiniWindowShows) {
    storeDays(LanguageOverride::en);
    ReferenceServer server({"--rate-limit", "0"});
    ASSERT_TRUE(start({"--sync-server", server.baseUrl()}));
    EXPECT_TRUE(waitUntil([&] { return info()["title"] == "Norva"; }));

    // The cold-launch sync registered the device and sent both days.
    const std::string serverDatabase = (server.dataFolder() / "norva_sync.sqlite").string();
    EXPECT_TRUE(waitUntil(
        [&] {
            SQLite::Database database(serverDatabase, SQLite::OPEN_READONLY);
            return database.execAndGet("SELECT count(*) FROM devices").getInt() == 1 &&
                   database.execAndGet("SELECT count(*) FROM entities").getInt() == 2;
        },
        30000));

    // The app published the chosen day, and started the mini window on it.
    ASSERT_TRUE(waitUntil([&] {
        return contentOf(dataFolder() / "widget_snapshot.json").find("Trip to Lisbon") !=
                   std::string::npos &&
               miniWindowShows();
    }));
    m_wine.probe({"double-click"});
    // The card's double click reached the app as "openRoute", and the app
    // took the route the card left for it (the host leaves the file alone).
    EXPECT_TRUE(waitUntil(
        [&] { return !std::filesystem::exists(dataFolder() / "widget_pending_route.txt"); }));

    hostProbe({"close"});
    EXPECT_EQ(ending().at("exit"), "0");

    const std::vector<std::string> tokens = storedTokens();
    ASSERT_EQ(tokens.size(), 2u);
    for (const std::string& token : tokens) {
        EXPECT_EQ(token.rfind("v1:dp:", 0), 0u) << "a token is not kept under DPAPI";
    }
    // Read back through the server's API as the guest, with the token the
    // app sealed.
    const std::string access =
        m_wine.run(m_wine.testProgram("token_protection_probe.exe"), {"open", tokens[0]})["token"];
    ASSERT_FALSE(access.empty()) << "the stored token does not open";
    ContractClient api(server.baseUrl());
    const ApiAnswer days = api.get("/api/v1/sync/snapshot", access);
    ASSERT_EQ(days.status, 200);
    std::set<std::string> titles;
    for (const Json& day : days.body["events"]) {
        titles.insert(day.value("title", ""));
    }
    EXPECT_EQ(titles, (std::set<std::string>{"Together", "Trip to Lisbon"}));
}

TEST_F(AppUnderWine, TitleFollowsTheLanguageAndASecondStartHandsItsLinkOver) {
    storeDays(LanguageOverride::zhCN);
    ASSERT_TRUE(start({"--sync-server", offline}));
    EXPECT_TRUE(waitUntil([&] { return info()["title"] == "澜记"; })) << info()["title"];

    // A second start with a link, as the shell makes for "norva:" links,
    // hands the link to the running app and ends; the app takes it.
    const WineSession::Ended second =
        m_wine.runToEnd(program(), {std::string("norva://events/") + tripId});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitUntil(
        [&] { return !std::filesystem::exists(dataFolder() / "widget_pending_route.txt"); }));

    hostProbe({"close"});
    const auto end = ending();
    EXPECT_EQ(end.at("exit"), "0");
    EXPECT_EQ(end.at("shown"), "1");
}

} // namespace
} // namespace norva::testing
