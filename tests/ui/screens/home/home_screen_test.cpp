/*
 * Drives the home screen in a window with mouse and keyboard: its empty states, filters, tiles and
 * buttons, and what it shows while a sync runs or the account changes. The base fixture owns the
 * app with its services and window; a test usually stores days, shows the screen and then finds
 * items by name. The sync fixtures add a reference server and, for slow networks, a proxy that
 * holds chosen answers so that the screen can be looked at in the middle of a request. Server and
 * proxy must be running before the base fixture is constructed, because the app gets its server
 * address there.
 */
#include "home_services.h"
#include "services/providers.h"
#include "support/account_installation.h"
#include "support/app_qml_window.h"
#include "support/delaying_proxy.h"
#include "support/qml_property.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_until_ended.h"
#include "support/wait_until.h"
#include "support/with_app_shortcuts.h"
#include "sync/sync_status.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace norva {
namespace {

using testing::AppQmlWindow;
using testing::category;
using testing::clientIdOf;
using testing::countdown;

constexpr QSize windowSize(480, 720);

using testing::property;

// An empty part names the tile itself, "pin-" and "widget-" its buttons: tileName("pin-", 11) is
// "day-tile-pin-" followed by the client id of day 11.
std::string tileName(const char* part, int n) {
    return std::string("day-tile-") + part + clientIdOf(n);
}

class HomeScreenTest : public ::testing::Test {
protected:
    // The sync fixtures pass the address of a server they have started. The default is a loopback
    // address at which this fixture starts nothing.
    explicit HomeScreenTest(std::string syncServer = "http://127.0.0.1:9")
        : app(std::make_unique<AppQmlWindow>(false, Brightness::light, syncServer)) {}

    AppServices& services() { return app->services(); }
    state::ProviderContainer& container() { return services().container(); }
    void store(const Event& day) { services().events().upsert(day, false); }
    void store(const Category& kind) { services().categories().upsert(kind, false); }

    // The screen gets a bare route object and is shown without navigating to it. Where a click or
    // key leads is read from the app's router afterwards.
    void showHome() {
        app->showText("import Norva\nHomeScreen { route: ({ location: \"/\" }) }", windowSize);
    }

    void reload() {
        container().invalidate(eventsProvider);
        container().invalidate(categoriesProvider);
        testing::runTask(container().future(eventsProvider));
        testing::runTask(container().future(categoriesProvider));
        // The lists are new at this point, but the items follow them only with a frame; without
        // the wait a test could still see the old tiles.
        app->waitForFrame();
    }

    QQuickItem* find(const std::string& name) { return app->find(name.c_str()); }
    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent. A test that needs to tell these apart compares find() with nullptr.
    bool shown(const std::string& name) {
        QQuickItem* item = find(name);
        return item && item->isVisible();
    }

    void click(const std::string& name) {
        QQuickItem* item = find(name);
        // ASSERT_NE leaves only this helper, not the test that called it. It also needs a function
        // returning void, so click() cannot hand back a result.
        ASSERT_NE(item, nullptr) << name;
        // The click goes to a point in the window and not to the item, so the item's centre has to
        // be inside the window and uncovered.
        QTest::mouseClick(&app->window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(item));
    }

    std::unique_ptr<AppQmlWindow> app;
};

TEST_F(HomeScreenTest, WithNoDaysOffersTheEmptyStateAndNoFloatingButton) {
    showHome();
    ASSERT_TRUE(testing::waitUntil([&] { return shown("home-empty"); }));
    EXPECT_FALSE(shown("home-fab"));
    QQuickItem* empty = find("home-empty");
    QQuickItem* action = nullptr;
    // Searched only below home-empty, so a button of the same name elsewhere in the window cannot
    // be taken for this one.
    for (QQuickItem* child : empty->findChildren<QQuickItem*>()) {
        if (child->objectName() == QLatin1String("empty-state-action")) {
            action = child;
        }
    }
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isVisible());
    QTest::mouseClick(&app->window(), Qt::LeftButton, {}, AppQmlWindow::centreOf(action));
    EXPECT_EQ(app->router().current().location, "/events/new");
}

TEST_F(HomeScreenTest, AFilterWithoutDaysShowsTheCategoryEmptyStateAndKeepsTheButton) {
    store(category(1, "Work"));
    // Launch has no category, so the filter for Work finds nothing while the list itself is not
    // empty. This is what tells the category's empty state from the general one, where the
    // floating button is missing.
    store(countdown(10, "Launch", "2030-01-01"));
    showHome();

    click("home-filter-" + clientIdOf(1));
    app->waitForFrame();
    EXPECT_TRUE(shown("home-empty-category"));
    EXPECT_TRUE(shown("home-fab"));
    EXPECT_FALSE(property(find("home-filter-all"), "selected").toBool());

    click("home-filter-all");
    app->waitForFrame();
    EXPECT_TRUE(shown(tileName("", 10)));
}

TEST_F(HomeScreenTest, ShowsAllDaysWhenTheFilteredCategoryIsDeletedElsewhere) {
    store(category(1, "Work"));
    store(countdown(10, "Launch", "2030-01-01", clientIdOf(1)));
    store(countdown(11, "Party", "2030-02-01"));
    showHome();
    click("home-filter-" + clientIdOf(1));
    app->waitForFrame();
    // Shows that the filter was at work before the deletion; without this the return of Party
    // below would mean nothing.
    ASSERT_FALSE(shown(tileName("", 11)));

    // Deleted directly in the store, without touching the screen, so the filter still names this
    // category when the lists are read again.
    services().categories().softDelete(clientIdOf(1), CivilDate(2024, 2, 1).toUtc());
    reload();

    EXPECT_TRUE(shown(tileName("", 10)));
    EXPECT_TRUE(shown(tileName("", 11)));
    EXPECT_TRUE(property(find("home-filter-all"), "selected").toBool());
    // The chip has to be gone and not merely hidden, hence the check of find() instead of shown().
    EXPECT_EQ(find("home-filter-" + clientIdOf(1)), nullptr);
    EXPECT_TRUE(testing::waitUntil(
        [&] { return !container().read(homeCategoryFilterProvider).has_value(); }));
}

TEST_F(HomeScreenTest, ANoteOfBlanksAndACategoryNotInTheListLeaveOneSubtitleLine) {
    EventFields fields = countdown(10, "Launch", "2030-01-01", clientIdOf(9)).fields();
    // Blanks and a tab only: a note that is not empty as a text but has nothing to show.
    fields.note = "  \t ";
    store(Event(fields));
    fields = countdown(11, "Party", "2030-02-01").fields();
    fields.note = "  bring cake ";
    store(Event(fields));
    showHome();

    QQuickItem* blank = find(tileName("", 10));
    QQuickItem* noted = find(tileName("", 11));
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(noted, nullptr);
    const auto child = [](QQuickItem* tile, const char* name) {
        return tile->findChild<QQuickItem*>(QString::fromLatin1(name));
    };
    EXPECT_FALSE(child(blank, "day-tile-note")->isVisible());
    EXPECT_TRUE(child(noted, "day-tile-note")->isVisible());
    // The blanks around the note are trimmed: "  bring cake " is shown as "bring cake".
    EXPECT_EQ(property(child(noted, "day-tile-note"), "text"), QStringLiteral("bring cake"));
    // Without a category the count line is the count alone.
    EXPECT_EQ(property(child(blank, "day-tile-count-line"), "text").toString().count(u'·'), 0);
    // The rows keep one height whether or not they have a note.
    EXPECT_EQ(blank->height(), noted->height());
}

TEST_F(HomeScreenTest, GivesTheTitleTheRoomAndLinesUpCountsAndButtonsFromRowToRow) {
    // The rows are as unlike as possible: a day long past, a title too long for a narrow tile, a
    // short one, and a yearly anniversary with a category. Heights and columns that agree for
    // these do not depend on the content.
    store(countdown(10, "Old deadline", "2000-01-01"));
    store(countdown(11, "Mum's birthday party at the lake house", "2030-02-01"));
    store(countdown(12, "Exam", "2030-01-01"));
    EventFields wedding = testing::dayFields(EventType::anniversary, "2019-05-20", "Wedding",
                                             clientIdOf(13));
    wedding.anniversaryFreq = AnniversaryFreq::year;
    wedding.anniversaryInterval = 1;
    wedding.categoryClientId = clientIdOf(1);
    store(category(1, "Family"));
    store(Event(wedding));

    // At the narrowest window too, where an anniversary's schedule wraps
    // and its count goes below it, the rows keep one height (a window tall
    // enough for every row: rows out of sight are laid out once they show).
    app->showText("import Norva\nHomeScreen { route: ({ location: \"/\" }) }", QSize(360, 1000));
    // A wrapped text settles over a few layout passes.
    const auto oneHeight = [](const std::vector<QQuickItem*>& tiles) {
        // Compares each tile with the first one and polls until they agree, since a single look
        // could catch a layout that is still settling.
        return testing::waitUntil([&] {
            return std::all_of(tiles.begin(), tiles.end(),
                               [&](QQuickItem* tile) { return tile->height() == tiles[0]->height(); });
        });
    };
    std::vector<QQuickItem*> narrow;
    for (const int n : {10, 11, 12, 13}) {
        narrow.push_back(find(tileName("", n)));
        ASSERT_NE(narrow.back(), nullptr) << n;
    }
    EXPECT_TRUE(oneHeight(narrow));

    showHome();
    // The screen has been shown anew, so the tiles are looked up again; the pointers in narrow
    // belong to the earlier one.
    std::vector<QQuickItem*> tiles;
    for (const int n : {10, 11, 12, 13}) {
        tiles.push_back(find(tileName("", n)));
        ASSERT_NE(tiles.back(), nullptr) << n;
    }
    const auto child = [](QQuickItem* tile, const char* name) {
        return tile->findChild<QQuickItem*>(QString::fromLatin1(name));
    };
    // Each button lies in a tile of its own, so positions are compared in the window's coordinates
    // and not relative to the parent.
    const auto sceneX = [](QQuickItem* item) {
        return item->mapToScene({0, 0}).x();
    };
    // Tile 0 is the day in 2000. Its count must read as a plain number without a minus sign, and
    // the same number has to appear in the count line, joined to "days" by a no-break space.
    const QString number = property(child(tiles[0], "day-tile-number"), "text").toString();
    EXPECT_FALSE(number.startsWith(u'-')) << number.toStdString();
    EXPECT_TRUE(property(child(tiles[0], "day-tile-count-line"), "text")
                    .toString()
                    .contains(number + QChar(0x00A0) + QStringLiteral("days")));
    EXPECT_TRUE(oneHeight(tiles));
    for (QQuickItem* tile : tiles) {
        // At 480 px the title has more than half of the tile's width.
        EXPECT_GT(child(tile, "day-tile-title")->width(), tile->width() / 2);
    }
    for (const char* part : {"pin-", "widget-"}) {
        EXPECT_EQ(sceneX(find(tileName(part, 10))), sceneX(find(tileName(part, 11)))) << part;
        EXPECT_EQ(sceneX(find(tileName(part, 10))), sceneX(find(tileName(part, 12)))) << part;
    }
}

TEST_F(HomeScreenTest, PinsADayAndShowsItOnTheWidget) {
    store(countdown(10, "Launch", "2030-01-01"));
    store(countdown(11, "Party", "2030-02-01"));
    showHome();
    QQuickItem* party = find(tileName("", 11));
    QQuickItem* launch = find(tileName("", 10));
    // By date Launch stands above Party, so the reversed order awaited below can only come from
    // the pin.
    ASSERT_LT(launch->y(), party->y());

    click(tileName("pin-", 11));
    ASSERT_TRUE(testing::waitUntil([&] {
        // Both tiles are looked up again in each round, as a reordered list may have replaced the
        // items found before.
        QQuickItem* pinned = find(tileName("", 11));
        QQuickItem* other = find(tileName("", 10));
        return pinned && other && pinned->y() < other->y();
    }));
    EXPECT_EQ(property(find(tileName("pin-", 11)), "toolTip"), QStringLiteral("Unpin"));

    click(tileName("widget-", 10));
    ASSERT_TRUE(testing::waitUntil([&] {
        QQuickItem* text = find("snack-bar-text");
        return text && text->isVisible() &&
               property(text, "text") == QStringLiteral("Showing on widget");
    }));
    // The notice floats above the navigation bar, never over its labels.
    QQuickItem* navigation = find("navigation-bar");
    ASSERT_NE(navigation, nullptr);
    // y grows downwards in the scene: the lower edge of the text, at its own height, must not lie
    // below the upper edge of the bar, at 0.
    EXPECT_LE(find("snack-bar-text")->mapToScene({0, find("snack-bar-text")->height()}).y(),
              navigation->mapToScene({0, 0}).y());
    // The button of the day on the widget is disabled, as there is nothing left to choose, while
    // the other day's button stays enabled.
    ASSERT_TRUE(testing::waitUntil([&] { return !find(tileName("widget-", 10))->isEnabled(); }));
    EXPECT_EQ(property(find(tileName("widget-", 10)), "toolTip"),
              QStringLiteral("Showing on widget"));
    EXPECT_TRUE(find(tileName("widget-", 11))->isEnabled());
    // The choice has to reach the stored selection and not only the buttons.
    EXPECT_EQ(services().pins().selectedEventId(), clientIdOf(10));
}

TEST_F(HomeScreenTest, OpensADayFromTheKeyboard) {
    store(category(1, "Work"));
    store(countdown(10, "Launch", "2030-01-01"));
    showHome();
    QQuickItem* lastChip = find("home-manage-categories");
    // Focus is put on the control just before the tiles, so a single Tab has to reach the first
    // tile with nothing focusable in between.
    lastChip->forceActiveFocus(Qt::TabFocusReason);

    QTest::keyClick(&app->window(), Qt::Key_Tab);
    ASSERT_TRUE(find(tileName("", 10))->hasActiveFocus());
    QTest::keyClick(&app->window(), Qt::Key_Return);
    EXPECT_EQ(app->router().current().location, "/events/" + clientIdOf(10));
}

// A base class and not a member of the fixture: bases are constructed before members, so as a
// member the server would start only after HomeScreenTest had built the app. For the same reason
// it must come first in the list of bases. Destruction runs the other way round, so the server
// outlives the app.
struct WithReferenceServer {
    testing::ReferenceServer server;
};

// The real server, started before the app's services are built on it.
class HomeScreenSyncTest : private WithReferenceServer, public HomeScreenTest {
protected:
    HomeScreenSyncTest()
        : HomeScreenTest(server.baseUrl()) {}

    SyncViewKind kind() { return container().read(syncControllerProvider)->view().kind; }
    QString noticeText() { return property(find("home-sync-notice"), "message").toString(); }
};

TEST_F(HomeScreenSyncTest, OfflineTheNoticeSyncsAndAfterASyncOnlyTheLastSyncedLineShows) {
    showHome();
    ASSERT_TRUE(shown("home-sync-notice"));
    EXPECT_EQ(noticeText(), QStringLiteral("Offline \u2014 showing local data"));
    EXPECT_FALSE(shown("home-last-synced"));

    click("home-sync-notice");
    // The status changes before the first answer arrives.
    EXPECT_EQ(noticeText(), QStringLiteral("Syncing\u2026"));
    // While a sync runs the notice only informs, so a second tap on it does nothing.
    EXPECT_FALSE(property(find("home-sync-notice"), "tappable").toBool());
    EXPECT_FALSE(shown("home-last-synced"));

    // The status turns idle in the controller first; the frame after it lets the items follow
    // before they are checked.
    ASSERT_TRUE(testing::waitUntil([&] { return kind() == SyncViewKind::idle; }));
    app->waitForFrame();
    EXPECT_FALSE(shown("home-sync-notice"));
    ASSERT_TRUE(shown("home-last-synced"));
    EXPECT_TRUE(property(find("home-last-synced"), "text")
                    .toString()
                    .startsWith(QStringLiteral("Last synced ")));

    // The line is a button as well: clicking it starts another sync, and the notice takes its
    // place again until that one ends.
    click("home-last-synced");
    EXPECT_EQ(kind(), SyncViewKind::syncing);
    EXPECT_EQ(noticeText(), QStringLiteral("Syncing\u2026"));
    EXPECT_FALSE(shown("home-last-synced"));
    // Lets the second sync finish, so the app is not taken down in the middle of it.
    ASSERT_TRUE(testing::waitUntil([&] { return kind() == SyncViewKind::idle; }));
}

TEST_F(HomeScreenSyncTest, APullKeepsItsIndicatorUntilTheSyncEnds) {
    store(countdown(10, "Launch", "2030-01-01"));
    // The refresh key is the app's.
    app->showText(testing::withAppShortcuts("HomeScreen", R"(route: ({ location: "/" }))"),
                  windowSize);
    QQuickItem* pull = find("home-pull-to-refresh");
    ASSERT_NE(pull, nullptr);

    QTest::keyClick(&app->window(), Qt::Key_F5);
    // Checked without waiting: both the indicator and the status have to change with the key press
    // itself.
    EXPECT_TRUE(property(pull, "refreshing").toBool());
    EXPECT_EQ(kind(), SyncViewKind::syncing);
    ASSERT_TRUE(testing::waitUntil([&] { return !property(pull, "refreshing").toBool(); }));
    // Once the indicator is gone the sync must already be idle. An indicator that went away
    // earlier would be caught here with the status still syncing.
    EXPECT_EQ(kind(), SyncViewKind::idle);
}

// The real server behind a proxy that can hold its answers, as a slow
// network does, started before the app's services are built on it.
struct WithSlowNetwork {
    testing::ReferenceServer server{{"--rate-limit", "0"}};
    // Built from the port of server, so it has to stay declared after it.
    testing::DelayingProxy network{server.port()};
};

class HomeScreenSlowNetworkTest : protected WithSlowNetwork, public HomeScreenTest {
protected:
    // The app talks to the proxy. The second installation in the tests below uses the server's own
    // address, so its requests are not held along with the app's.
    HomeScreenSlowNetworkTest()
        : HomeScreenTest(network.baseUrl()) {}

    // An error counts as an end just like idle: the waits are for a run being over, not for its
    // success.
    bool settled() {
        const SyncViewKind now = container().read(syncControllerProvider)->view().kind;
        return now == SyncViewKind::idle || now == SyncViewKind::error;
    }

    // This device's day 20, synced, then linked to Ann's new account.
    void signUpAnnWithHerDay() {
        services().events().upsert(countdown(20, "Ann's day", "2030-01-01"));
        // The day is synced before the account exists, so linking has to carry along what this
        // device has already sent.
        testing::runTask(container().read(syncControllerProvider)->retry());
        // link() gives an error or nothing, so nullopt is the successful outcome.
        ASSERT_EQ(testing::runTask(container()
                                       .read(accountControllerProvider)
                                       ->link("ann@example.com", "long password")),
                  std::nullopt);
        ASSERT_TRUE(testing::waitUntil([&] { return settled(); }));
    }
};

TEST_F(HomeScreenSlowNetworkTest, LogOutWhileASyncIsSlowShowsNoDayOfTheOldAccount) {
    const auto sync = container().read(syncControllerProvider);
    const auto accounts = container().read(accountControllerProvider);
    // A failed ASSERT inside the helper leaves only the helper. This wrapper ends the test too,
    // which makes no sense without Ann's account.
    ASSERT_NO_FATAL_FAILURE(signUpAnnWithHerDay());
    // A second device of Ann's account. Day 21 is stored there only, so the app can learn of it
    // solely through a sync, in this test the delta that is held.
    testing::AccountInstallation laptop(server.baseUrl());
    ASSERT_EQ(testing::runTask(laptop.accounts.login("ann@example.com", "long password")),
              std::nullopt);
    ASSERT_TRUE(testing::waitUntil([&] { return laptop.syncSettled(); }));
    laptop.app.events.upsert(countdown(21, "Ann's new day", "2031-01-01"));
    testing::runTask(laptop.sync.retry());
    showHome();
    ASSERT_TRUE(shown(tileName("", 20)));

    // Only the first delta request is slow.
    std::atomic<int> deltas = 0;
    // && evaluates its right side only for a delta request, so other requests do not move the
    // counter: the first delta makes it 1 and is held, the second makes it 2 and passes.
    network.holdWhen([&deltas](const testing::RecordedRequest& request) {
        return testing::pathOf(request) == "/api/v1/sync/delta" && ++deltas == 1;
    });
    // Set when the slow run is over. The test reads it only after the final release, to be sure
    // that no late answer is still to come.
    bool ended = false;
    auto slow = testing::syncUntilEnded(*sync, ended);
    // Logging out is of interest only while the old account's delta is under way, so the test goes
    // on only once the proxy holds it.
    ASSERT_TRUE(testing::waitUntil([&] { return network.heldCount() == 1; }));
    testing::runTask(accounts->logout());
    // The account's days leave the screen with it, before the server has
    // answered anything of the guest's.
    EXPECT_TRUE(testing::waitUntil([&] { return !shown(tileName("", 20)); }));
    // The guest's first sync, if one is under way, ends before the old
    // account's delta arrives.
    ASSERT_TRUE(testing::waitUntil([&] { return sync->view().kind != SyncViewKind::syncing; }));
    // The guest's first sync waits for the slow run, then cleans whatever
    // that run left: the home list is looked at in between, with the
    // guest's sync held.
    std::atomic<int> guestRequests = 0;
    // The order matters: the old delta is let go first, and the new rule then holds whatever is
    // requested after it. The other way round, release() would end the hold on the guest's
    // requests too.
    network.release();
    network.holdWhen([&guestRequests](const testing::RecordedRequest&) {
        ++guestRequests;
        return true;
    });
    // A first request under the new rule shows that the guest's sync has begun, and since its
    // answer is held it cannot have finished. This is the moment at which leftovers of the slow
    // run would be visible.
    ASSERT_TRUE(testing::waitUntil([&] { return guestRequests > 0; }));
    // Whatever the screens read next: the list as the database has it.
    reload();
    // Day 20 was on this device before the logout, and day 21 could only have come with the late
    // delta, so the two checks cover old rows kept and new rows written too late.
    EXPECT_FALSE(shown(tileName("", 20)));
    EXPECT_FALSE(shown(tileName("", 21)));
    network.release();
    ASSERT_TRUE(testing::waitUntil([&] { return ended && settled(); }));
    reload();
    // Looks into the store as well, since a day can be missing from the screen and still be in the
    // database.
    EXPECT_EQ(services().events().findByClientId(clientIdOf(21)), std::nullopt);
    EXPECT_FALSE(shown(tileName("", 20)));
    EXPECT_FALSE(shown(tileName("", 21)));
}

TEST_F(HomeScreenSlowNetworkTest, SwitchAccountWhileARefreshIsSlowShowsOnlyTheNewAccountsDays) {
    const auto sync = container().read(syncControllerProvider);
    const auto accounts = container().read(accountControllerProvider);
    ASSERT_NO_FATAL_FAILURE(signUpAnnWithHerDay());
    testing::AccountInstallation laptop(server.baseUrl());
    // Bob's account is made on the other device and its day synced from there, so the app can get
    // day 22 only by logging in as Bob.
    laptop.app.events.upsert(countdown(22, "Bob's day", "2032-01-01"));
    ASSERT_EQ(testing::runTask(laptop.accounts.link("bob@example.com", "long password")),
              std::nullopt);
    testing::runTask(laptop.sync.retry());
    ASSERT_TRUE(testing::waitUntil([&] { return laptop.syncSettled(); }));
    showHome();
    ASSERT_TRUE(shown(tileName("", 20)));

    // Ann's access token has run out, and the renewal's answer is slow.
    AuthStore& auth = container().read(syncCoordinatorProvider)->authStore();
    // A copy of the stored session in which only the access token is replaced. The refresh token
    // stays as it was, so the next sync can still ask for a renewal, which is the request held
    // below.
    AuthSession stale = *auth.read();
    stale.tokens.accessToken = "expired";
    auth.write(stale);
    // Only the renewal is held, so Bob's login passes through the same proxy while Ann's request
    // is still open.
    network.holdWhen([](const testing::RecordedRequest& request) {
        return testing::pathOf(request) == "/api/v1/auth/refresh";
    });
    bool ended = false;
    auto slow = testing::syncUntilEnded(*sync, ended);
    // Waits until Ann's renewal is really under way, so that the login overtakes it.
    ASSERT_TRUE(testing::waitUntil([&] { return network.heldCount() == 1; }));
    ASSERT_EQ(testing::runTask(accounts->login("bob@example.com", "long password")), std::nullopt);
    EXPECT_TRUE(testing::waitUntil([&] { return !shown(tileName("", 20)); }));
    // Ann's renewed tokens arrive when Bob is already logged in. They must not replace his
    // session, or the syncs that follow would bring back her day.
    network.release();
    ASSERT_TRUE(testing::waitUntil([&] { return ended && settled(); }));
    reload();
    // Both halves are needed: Bob's day shows that his sync went through after the late answer,
    // and the missing day 20 that nothing of Ann's list came back.
    EXPECT_TRUE(shown(tileName("", 22)));
    EXPECT_FALSE(shown(tileName("", 20)));
}

} // namespace
} // namespace norva
