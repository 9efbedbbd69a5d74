/*
 * Checks the shell first as plain functions and then as an object attached to a real Router. The
 * functions turn a width into a navigation kind and a split, a router stack into the pages shown
 * plus a selected day, and two page lists into the step between them. In the fixture tests, width
 * changes and router moves both reach one listener as steps. The router keeps its full stack at
 * any width; what changes is the shown stack derived from it.
 */
#include "navigation/router.h"
#include "shell/adaptive_shell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norva {
namespace {

TEST(AdaptiveShellTest, TheWidthChoosesTheNavigationAndTheSplit) {
    struct Case {
        double width;
        Navigation navigation;
        bool split;
    };
    // Each limit belongs to the wider layout: 600 is already a rail and 1000 already splits. 599.5
    // still gives the bar, so a fractional width must not be rounded before it is compared.
    const Case cases[] = {
        {0, Navigation::bar, false},     {360, Navigation::bar, false},
        {599.5, Navigation::bar, false}, {600, Navigation::rail, false},
        {999, Navigation::rail, false},  {1000, Navigation::rail, true},
        {2560, Navigation::rail, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(navigationAt(c.width), c.navigation);
        EXPECT_EQ(splitsAt(c.width), c.split);
    }
}

// Each location's own page, as pushing it leaves it on the stack.
std::vector<RoutePage> pagesOf(std::initializer_list<const char*> locations) {
    std::vector<RoutePage> pages;
    for (const char* location : locations) {
        // Only the last page of each sequence is kept, so "/events/a/edit" adds one page here,
        // while the form opened by a link below passes the whole sequence. back() needs a sequence
        // that isn't empty.
        pages.push_back(Router::pagesFor(location).back());
    }
    return pages;
}

// When split, a day directly over "/" or "/search" leaves the pages and becomes that list's
// selection, even with its form on top: "/", "/events/a", "/events/a/edit" shows "/" and the form,
// with "a" selected. A day with no page beneath it gets Home. Categories takes no selection, and
// "/events/new" isn't read as a day called "new".
TEST(AdaptiveShellTest, SplitADayOverAListIsThatListsSelection) {
    struct Case {
        const char* name;
        std::vector<RoutePage> stack;
        std::vector<RoutePage> shown;
        std::optional<std::string> selected;
        std::string selectionLocation;
    };
    const Case cases[] = {
        {"home alone", pagesOf({"/"}), pagesOf({"/"}), std::nullopt, ""},
        {"a day over home", pagesOf({"/", "/events/a"}), pagesOf({"/"}), "a", "/"},
        {"a day over search", pagesOf({"/search", "/events/a"}), pagesOf({"/search"}), "a",
         "/search"},
        {"a day over search over home", pagesOf({"/", "/search", "/events/a"}),
         pagesOf({"/", "/search"}), "a", "/search"},
        {"a day opened by a link", pagesOf({"/events/a"}), pagesOf({"/"}), "a", "/"},
        {"a day's form over its list", pagesOf({"/", "/events/a", "/events/a/edit"}),
         pagesOf({"/", "/events/a/edit"}), "a", "/"},
        {"a day's form opened by a link", Router::pagesFor("/events/a/edit"),
         pagesOf({"/", "/events/a/edit"}), "a", "/"},
        {"a day over categories", pagesOf({"/categories", "/events/a"}),
         pagesOf({"/categories", "/events/a"}), std::nullopt, ""},
        {"a new day's form", pagesOf({"/", "/events/new"}), pagesOf({"/", "/events/new"}),
         std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownStack(c.stack, true),
                  (ShownStack{c.shown, c.selected, c.selectionLocation}));
        // Without the split, the same stacks must come through untouched and with nothing
        // selected.
        EXPECT_EQ(shownStack(c.stack, false), (ShownStack{c.stack, std::nullopt, ""}));
    }
}

// Push and pop stand for exactly one page more or less on top of otherwise equal stacks. Going
// from "/" to "/", "/search", "/events/a" adds two pages, so it is a replace, as is swapping the
// top page.
TEST(AdaptiveShellTest, StepsBetweenShownStacks) {
    EXPECT_EQ(stepBetween(pagesOf({"/"}), pagesOf({"/"})), StackStep::none);
    EXPECT_EQ(stepBetween(pagesOf({"/"}), pagesOf({"/", "/events/a"})), StackStep::push);
    EXPECT_EQ(stepBetween(pagesOf({"/", "/events/a"}), pagesOf({"/"})), StackStep::pop);
    EXPECT_EQ(stepBetween(pagesOf({"/", "/events/a"}), pagesOf({"/", "/events/b"})),
              StackStep::replace);
    EXPECT_EQ(stepBetween(pagesOf({"/events/a"}), pagesOf({"/"})), StackStep::replace);
    EXPECT_EQ(stepBetween(pagesOf({"/"}), pagesOf({"/", "/search", "/events/a"})),
              StackStep::replace);
}

// The order of members matters: the shell holds on to the router, and the listener writes to both
// vectors. They are built before the subscription and destroyed after it, so no callback can reach
// a dead vector.
struct ShellFixture : ::testing::Test {
    Router router;
    AdaptiveShell shell{router};
    std::vector<StackStep> steps;
    std::vector<bool> byWidth;
    Subscription listening = shell.onChange([this](StackStep step, bool resized) {
        steps.push_back(step);
        byWidth.push_back(resized);
    });

    // Hands over the steps seen since the last call and starts afresh. byWidth is emptied too, to
    // keep both vectors matched by index, so a test must read it before calling this.
    std::vector<StackStep> takeSteps() {
        byWidth.clear();
        return std::exchange(steps, {});
    }
};

TEST_F(ShellFixture, ADayPushedNarrowBecomesTheSelectionWideAndBack) {
    shell.setWidth(800);
    router.push("/events/a");
    EXPECT_EQ(byWidth, (std::vector{true, false}));
    EXPECT_EQ(takeSteps(), (std::vector{StackStep::none, StackStep::push}));

    // The router still holds two pages, but the shown list shrinks from "/", "/events/a" to "/",
    // hence a pop with nothing popped from the router.
    shell.setWidth(1280);
    EXPECT_EQ(takeSteps(), std::vector{StackStep::pop});
    EXPECT_EQ(shell.shown().selectedDay, "a");
    EXPECT_EQ(router.stack(), pagesOf({"/", "/events/a"}));

    // A width that changes no page still notifies, with the step none.
    shell.setWidth(1300);
    EXPECT_EQ(takeSteps(), std::vector{StackStep::none});

    shell.setWidth(800);
    EXPECT_EQ(takeSteps(), std::vector{StackStep::push});
    EXPECT_EQ(shell.shown().pages, pagesOf({"/", "/events/a"}));
    EXPECT_EQ(shell.shown().selectedDay, std::nullopt);
}

TEST_F(ShellFixture, SplitOpeningADayReplacesTheSelectionAndBackClearsIt) {
    shell.setWidth(1280);
    takeSteps();
    // Opening "b" takes the place of "a" in the router instead of stacking on it, so a single Back
    // clears the selection and leaves nothing to go back to.
    shell.openDay("a");
    shell.openDay("b");
    EXPECT_EQ(router.stack(), pagesOf({"/", "/events/b"}));
    EXPECT_EQ(shell.shown().selectedDay, "b");
    for (StackStep step : takeSteps()) {
        EXPECT_EQ(step, StackStep::none) << "the list stays where it is";
    }

    EXPECT_TRUE(router.back());
    EXPECT_EQ(shell.shown(), (ShownStack{pagesOf({"/"}), std::nullopt, ""}));
    EXPECT_EQ(takeSteps(), std::vector{StackStep::none});
    EXPECT_FALSE(router.canGoBack());
}

TEST_F(ShellFixture, SplitADayFromALinkIsSelectedOnHome) {
    shell.setWidth(1280);
    router.go("/events/a");
    EXPECT_EQ(shell.shown().pages, pagesOf({"/"}));
    EXPECT_EQ(shell.shown().selectedDay, "a");

    shell.openDay("b");
    EXPECT_EQ(router.stack(), pagesOf({"/", "/events/b"}));
    EXPECT_EQ(shell.shown().selectedDay, "b");

    // The link leaves "/events/c" alone in the router while the split shows Home beneath it.
    // Narrowing therefore swaps the one page "/" for the one page "/events/c", which is a replace
    // and not a push. Earlier steps are still queued, so only the last is compared.
    router.go("/events/c");
    shell.setWidth(360);
    EXPECT_EQ(shell.shown().pages, pagesOf({"/events/c"}));
    EXPECT_EQ(takeSteps().back(), StackStep::replace);
    EXPECT_TRUE(router.back());
    EXPECT_EQ(shell.shown().pages, pagesOf({"/"}));
}

TEST_F(ShellFixture, NarrowOpeningADayPushesIt) {
    shell.setWidth(360);
    takeSteps();
    shell.openDay("a");
    EXPECT_EQ(takeSteps(), std::vector{StackStep::push});
    EXPECT_EQ(router.stack(), pagesOf({"/", "/events/a"}));
}

TEST_F(ShellFixture, ANewStackStartsItsPagesAnew) {
    shell.setWidth(1280);
    router.push("/search");
    takeSteps();
    // The shown list gets shorter, from "/", "/search" to "/settings", but its bottom page
    // differs, so this is no pop.
    router.go("/settings");
    EXPECT_EQ(takeSteps(), std::vector{StackStep::replace});
}

} // namespace
} // namespace norva
