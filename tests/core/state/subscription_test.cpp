/*
 * Checks the contract between Listeners and the Subscription handles it gives out: a handle keeps
 * its listener hearing until it is cancelled, dropped or replaced. The harder cases change the
 * listeners from inside a notification or end the source before its handles.
 */
#include "days/subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace norva {
namespace {

// The third listener is cancelled before its turn in the same round and must already miss it,
// while the second must not be skipped.
TEST(ListenersTest, AListenerCanCancelItselfAndAnotherWhileBeingNotified) {
    Listeners<int> listeners;
    std::vector<std::string> heard;
    Subscription first;
    Subscription second;
    Subscription third;
    first = listeners.add([&](int value) {
        heard.push_back("first " + std::to_string(value));
        first.cancel();
        third.cancel();
    });
    second = listeners.add([&](int value) { heard.push_back("second " + std::to_string(value)); });
    third = listeners.add([&](int value) { heard.push_back("third " + std::to_string(value)); });

    listeners.notify(1);
    listeners.notify(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "second 2"}));
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
}

TEST(ListenersTest, DroppingOrMovingTheHandleDecidesWhetherTheListenerHears) {
    Listeners<> listeners;
    int heard = 0;
    Subscription kept;
    {
        Subscription moved = listeners.add([&] { ++heard; });
        kept = std::move(moved);
        // A discarded handle cancels at once; were it still heard, the count would jump by 100.
        static_cast<void>(listeners.add([&] { heard += 100; }));
    }
    listeners.notify();
    EXPECT_EQ(heard, 1);
    kept = Subscription();
    listeners.notify();
    EXPECT_EQ(heard, 1);
}

TEST(ListenersTest, AHandleMayOutliveItsListeners) {
    auto listeners = std::make_unique<Listeners<>>();
    Subscription subscription = listeners->add([] {});
    listeners.reset();
    // The handle tells whether it was cancelled, not whether its source still exists.
    EXPECT_TRUE(subscription);
    subscription.cancel();
    EXPECT_FALSE(subscription);
}

TEST(ListenersTest, NoOneElseHearsOnceTheSourceEndsDuringANotification) {
    auto listeners = std::make_unique<Listeners<>>();
    int later = 0;
    // Destroys the listeners inside their own notify(), which must then stop without touching
    // them.
    Subscription ending = listeners->add([&] { listeners.reset(); });
    Subscription after = listeners->add([&] { ++later; });
    listeners->notify();
    EXPECT_EQ(later, 0);
}

} // namespace
} // namespace norva
