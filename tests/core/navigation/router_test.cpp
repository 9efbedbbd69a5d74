/*
 * Turns location strings into stacks of pages and moves through them, first on a Router alone and
 * then through the macOS menu channel. A location resolves to one or two pages; go puts these in
 * place of the whole stack, push adds a single page, and pop and back take the top one away. The
 * menu channel drives the same kind of Router from the host side of an in-process messenger and
 * stops answering after unbind.
 */
#include "engine/binary_messenger.h"
#include "engine/macos_menu_channel.h"
#include "navigation/router.h"
#include "shell/macos_menu.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

struct Location {
    const char* location;
    std::vector<RoutePage> pages;
};

// Matching is exact: a capital letter, a missing leading slash or a slash after a page's name
// leads to notFound, which keeps the location as given. The word new means the form only in
// /events/new. In /events/new/edit it is read as an event id, so that location gives a detail page
// with the form on top.
TEST(RouterTest, TakesEachLocationToItsPages) {
    const std::string id = "3f2c5a8e-6b1d-4c2e-9a7f-0d1e2f3a4b5c";
    const std::vector<Location> table = {
        {"/", {{Screen::home, "/", {}}}},
        {"/events/new", {{Screen::eventForm, "/events/new", {}}}},
        {"/events/abc", {{Screen::eventDetail, "/events/abc", "abc"}}},
        {"/events/abc/edit",
         {{Screen::eventDetail, "/events/abc", "abc"},
          {Screen::eventForm, "/events/abc/edit", "abc"}}},
        {"/events/new/edit",
         {{Screen::eventDetail, "/events/new", "new"},
          {Screen::eventForm, "/events/new/edit", "new"}}},
        {"/categories", {{Screen::categories, "/categories", {}}}},
        {"/search", {{Screen::search, "/search", {}}}},
        {"/settings", {{Screen::settings, "/settings", {}}}},
        {"/events", {{Screen::notFound, "/events", {}}}},
        {"/events/", {{Screen::notFound, "/events/", {}}}},
        {"/events//edit", {{Screen::notFound, "/events//edit", {}}}},
        {"/events/abc/delete", {{Screen::notFound, "/events/abc/delete", {}}}},
        {"/settings/", {{Screen::notFound, "/settings/", {}}}},
        {"/Settings", {{Screen::notFound, "/Settings", {}}}},
        {"settings", {{Screen::notFound, "settings", {}}}},
        {"", {{Screen::notFound, "", {}}}},
    };
    for (const Location& row : table) {
        EXPECT_EQ(Router::pagesFor(row.location), row.pages) << row.location;
    }
    // An id with dashes stays whole. Without /edit the location has one page, so front() is the
    // detail page.
    EXPECT_EQ(Router::pagesFor("/events/" + id).front().eventId, id);
}

TEST(RouterTest, StartsAtHomeAndGoesBackFromTheEditFormToTheDetail) {
    Router router;
    std::vector<RouteChange> changes;
    // Declared after the vector its callback fills, so it is destroyed before it.
    const Subscription watching =
        router.onChange([&](RouteChange change) { changes.push_back(change); });
    EXPECT_EQ(router.current().screen, Screen::home);
    EXPECT_FALSE(router.pop());

    router.go("/events/abc/edit");
    ASSERT_EQ(router.stack().size(), 2u);
    EXPECT_EQ(router.current().screen, Screen::eventForm);
    EXPECT_TRUE(router.pop());
    EXPECT_EQ(router.current().screen, Screen::eventDetail);
    EXPECT_EQ(router.current().eventId, "abc");
    EXPECT_FALSE(router.pop());
    // Two of the three pops returned false and left no entry here: a refused pop is not a change.
    EXPECT_EQ(changes, (std::vector{RouteChange::replaced, RouteChange::popped}));
}

TEST(RouterTest, BackLeadsHomeFromAPageOutsideTheNavigationThatStandsAlone) {
    struct Alone {
        const char* location;
        bool goesHome;
    };
    const Alone table[] = {
        {"/events/abc", true}, {"/events/new", true}, {"/nowhere", true},
        {"/", false},          {"/settings", false},  {"/search", false},
    };
    for (const Alone& row : table) {
        // A new router for each row, so that go starts from home alone and no row sees the stack
        // of the one before.
        Router router;
        router.go(row.location);
        // Taken before back(), because a row that cannot go back must still show this page
        // afterwards.
        const Screen shown = router.current().screen;
        EXPECT_EQ(router.canGoBack(), row.goesHome) << row.location;
        EXPECT_EQ(router.back(), row.goesHome) << row.location;
        EXPECT_EQ(router.current().screen, row.goesHome ? Screen::home : shown) << row.location;
        // Size 1 shows that home takes the place of the page and is not put above or below it.
        EXPECT_EQ(router.stack().size(), 1u) << row.location;
    }

    // Where there is a page below, back is a pop, as before.
    Router router;
    // This gives detail and form. The first back pops the form; the second finds the detail page
    // alone and goes home.
    router.go("/events/abc/edit");
    EXPECT_TRUE(router.back());
    EXPECT_EQ(router.current().screen, Screen::eventDetail);
    EXPECT_TRUE(router.back());
    EXPECT_EQ(router.current().screen, Screen::home);
}

TEST(RouterTest, PushPutsOnlyTheLocationsOwnPageOnTop) {
    Router router;
    router.push("/events/abc");
    router.push("/events/abc/edit");
    // Home, detail and form make 3. If push added both pages of the edit location, as go does,
    // there would be 4.
    ASSERT_EQ(router.stack().size(), 3u);
    EXPECT_EQ(router.stack()[0].screen, Screen::home);
    EXPECT_EQ(router.stack()[1].screen, Screen::eventDetail);
    EXPECT_EQ(router.stack()[2].screen, Screen::eventForm);
    router.pop();
    router.pop();
    EXPECT_EQ(router.current().screen, Screen::home);
}

// The menu channel as a host's native menu calls it.
TEST(MacosMenuChannelTest, OpenSettingsReplacesTheStackAndOtherMethodsChangeNothing) {
    engine::InProcessMessenger messenger;
    Router router;
    // Three pages in all, so that openSettings has something to replace and a stray change by
    // another method shows in the size.
    router.push("/search");
    router.push("/events/abc");
    MacosMenuChannel menu(messenger.appSide(), router);
    menu.listen();
    engine::MethodChannel host(messenger.hostSide(), channels::macos_menu::name);

    // An unknown method gets a success with a null value, the same answer as openSettings, so only
    // the stack tells them apart.
    for (const char* method : {"openAbout", "somethingElse"}) {
        const engine::MethodResult answer = testing::runTask(host.invoke(method));
        EXPECT_EQ(answer.kind, engine::MethodResult::Kind::success) << method;
        EXPECT_TRUE(answer.value.isNull()) << method;
        EXPECT_EQ(router.stack().size(), 3u) << method;
    }

    const engine::MethodResult answer = testing::runTask(host.invoke("openSettings"));
    EXPECT_EQ(answer.kind, engine::MethodResult::Kind::success);
    EXPECT_TRUE(answer.value.isNull());
    ASSERT_EQ(router.stack().size(), 1u);
    EXPECT_EQ(router.current().screen, Screen::settings);

    menu.unbind();
    // Leaves settings first; otherwise a handler still bound after unbind() could open settings
    // again without the last check seeing it.
    router.go("/");
    EXPECT_EQ(testing::runTask(host.invoke("openSettings")).kind,
              engine::MethodResult::Kind::notImplemented);
    EXPECT_EQ(router.current().screen, Screen::home);
}

} // namespace
} // namespace norva
