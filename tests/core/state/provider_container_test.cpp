/*
 * Pins down when a ProviderContainer computes, keeps, drops and announces values. The day-list
 * tests put real SQLite repositories behind the providers and check what comes out after writes
 * and invalidations. The asynchronous tests use providers whose computations stop at a gate, so
 * that a test decides in which order they end. Most tests follow one pattern: read or listen to
 * start a computation, change or invalidate something, then compare the value, the notifications
 * heard and the number of runs.
 */
#include "data/database.h"
#include "data/local_store.h"
#include "days/errors.h"
#include "services/providers.h"
#include "state/provider_container.h"
#include "support/event_builder.h"
#include "support/run_task.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <coroutine>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace norva {
namespace {

using state::FutureProvider;
using state::overrideWith;
using state::Provider;
using state::ProviderContainer;
using state::Ref;
using state::StateProvider;
using testing::runTask;

// An awaitable the test opens when it wants the awaiting code to go on.
class Gate {
public:
    // GCC 12 copies an awaitable that is awaited by reference, so what is
    // awaited only points at the gate.
    class Waiting {
    public:
        explicit Waiting(Gate& gate)
            : m_gate(gate) {}
        // An open gate does not suspend at all, so a gate may be opened before or after the
        // computation reaches it.
        bool await_ready() const noexcept { return m_gate.m_open; }
        void await_suspend(std::coroutine_handle<> waiter) { m_gate.m_waiters.push_back(waiter); }
        void await_resume() const noexcept {}

    private:
        Gate& m_gate;
    };

    Waiting operator co_await() { return Waiting(*this); }

    // The flag goes up first, so a coroutine that awaits the gate again while being resumed runs
    // straight through. The waiters are swapped out of the member before the loop, so the list
    // cannot change under it and a second open() does not resume handles that have already run.
    void open() {
        m_open = true;
        for (const std::coroutine_handle<> waiter : std::exchange(m_waiters, {})) {
            waiter.resume();
        }
    }

private:
    bool m_open = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

// Computation n waits for gates[n - 1] and then gives n * 10.
struct GatedNumbers {
    // Four gates allow four computations; a fifth would make at() throw. A suspended computation
    // refers to its gate by address, so the gates must stay where they are while one waits.
    std::deque<Gate> gates{4};
    // Counts computations begun, not ended: it goes up before the gate is awaited.
    int started = 0;
    // The lambda holds this, so a GatedNumbers must not be copied or moved, and has to outlive the
    // computations it starts.
    const FutureProvider<int> provider{"gatedNumbers", [this](Ref&) -> QCoro::Task<int> {
                                           // The number is a local of the coroutine, so a later
                                           // computation raising the counter does not change what
                                           // this one returns: the second still gives 20 after a
                                           // third has begun.
                                           const int n = ++started;
                                           co_await gates.at(n - 1);
                                           co_return n * 10;
                                       }};
};

Event day(const std::string& clientId, const char* isoDate, bool pinned = false) {
    EventFields fields =
        testing::dayFields(EventType::countdown, isoDate, "Day " + clientId, clientId);
    fields.pinned = pinned;
    return Event(fields);
}

// Keeps the order of the list, so one comparison checks both which days are there and how they are
// sorted.
std::vector<std::string> clientIdsOf(const std::vector<Event>& days) {
    std::vector<std::string> ids;
    for (const Event& each : days) {
        ids.push_back(each.clientId());
    }
    return ids;
}

// Members are destroyed in reverse order: first the container, which holds bare pointers to the
// repositories, then the repositories, then the database they refer to, and the folder with its
// file last. Keep the declarations in this order.
class DayListStateTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    NorvaDatabase database{folder / "norva.sqlite"};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    ProviderContainer container{{
        overrideWith(eventRepositoryProvider, static_cast<EventRepository*>(&events)),
        overrideWith(categoryRepositoryProvider, static_cast<CategoryRepository*>(&categories)),
    }};
};

TEST_F(DayListStateTest, WithNoDaysTheListIsEmptyDataNotAnError) {
    EXPECT_TRUE(runTask(container.future(eventsProvider))->empty());
    EXPECT_TRUE(container.read(eventsProvider).hasData());
}

// The pinned day has the latest date of the three live ones and still comes first; the others
// follow by date, 2998 before 2999, and the soft-deleted day is left out. The years are far off so
// that the days are still ahead whenever the test runs.
TEST_F(DayListStateTest, TheListHoldsLiveDaysSoonestFirstAndFollowsTheStoreOnlyWhenInvalidated) {
    events.upsert(day("far", "2999-01-01"));
    events.upsert(day("near", "2998-01-01"));
    events.upsert(day("pinned", "2999-06-01", true));
    events.upsert(day("gone", "2998-06-01"));
    events.softDelete("gone", CivilDate(2024, 2, 1).toUtc());
    EXPECT_EQ(clientIdsOf(*runTask(container.future(eventsProvider))),
              (std::vector<std::string>{"pinned", "near", "far"}));

    events.softDelete("near", CivilDate(2024, 2, 1).toUtc());
    // The store has already lost this day, but a read gives the list computed earlier. The outer
    // star opens the optional value, the inner one the shared list behind it.
    EXPECT_EQ(clientIdsOf(**container.read(eventsProvider).value),
              (std::vector<std::string>{"pinned", "near", "far"}));
    container.invalidate(eventsProvider);
    EXPECT_EQ(clientIdsOf(*runTask(container.future(eventsProvider))),
              (std::vector<std::string>{"pinned", "far"}));
}

// The category that is first by name, and first to be stored, has the higher sort order, so
// sorting by name or keeping insertion order would both give Alpha first and fail.
TEST_F(DayListStateTest, CategoriesComeBySortOrderWhateverTheirNames) {
    const Instant edited = CivilDate(2024, 1, 1).toUtc();
    categories.upsert(Category(
        CategoryFields{.clientId = "c1", .name = "Alpha", .sortOrder = 1, .updatedAt = edited}));
    categories.upsert(Category(
        CategoryFields{.clientId = "c0", .name = "Zeta", .sortOrder = 0, .updatedAt = edited}));
    std::vector<std::string> names;
    for (const Category& each : runTask(container.future(categoriesProvider))) {
        names.push_back(each.name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Alpha"}));
}

TEST(UnboundServicesTest, ARequiredServiceThatWasNotBoundIsAStateError) {
    ProviderContainer container;
    // Generic because each provider has its own value type. A read that returns at all is reported
    // as a failure, so a missing binding cannot pass unnoticed.
    const auto expectUnbound = [&](const auto& provider, const std::string& message) {
        try {
            container.read(provider);
            ADD_FAILURE() << provider.name() << " read without a binding";
        } catch (const StateError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    };
    expectUnbound(eventRepositoryProvider, "EventRepository is not bound");
    expectUnbound(categoryRepositoryProvider, "CategoryRepository is not bound");
    expectUnbound(settingsRepositoryProvider, "SettingsRepository is not bound");
    expectUnbound(widgetPinStoreProvider, "WidgetPinStore is not bound");
    expectUnbound(widgetHostProvider, "WidgetHost is not bound");
    // The sync coordinator is optional: unbound, it reads as null instead of throwing, so its
    // users have to check for that.
    EXPECT_EQ(container.read(syncCoordinatorProvider), nullptr);
}

// An asynchronous provider does not throw on read when a provider it needs fails. The error
// becomes its state, with the message kept, and is thrown only to those who await the future.
TEST(UnboundServicesTest, WithoutTheEventRepositoryTheDayListIsThatError) {
    ProviderContainer container;
    const auto list = container.read(eventsProvider);
    ASSERT_TRUE(list.hasError());
    EXPECT_EQ(list.errorMessage(), "EventRepository is not bound");
    EXPECT_THROW(runTask(container.future(eventsProvider)), StateError);
}

TEST(ProviderContainerTest, OnlyTheLatestComputationBecomesTheValue) {
    GatedNumbers numbers;
    ProviderContainer container;
    std::vector<state::AsyncKind> kinds;
    // Listening starts computation 1. The handle has to be kept in a variable, since dropping it
    // would end the listening.
    const Subscription listening = container.listen(
        numbers.provider, [&](const auto&, const auto& next) { kinds.push_back(next.kind); });
    // Being listened to, the value starts computation 2 at once. Computation 1 is now outdated, so
    // opening its gate leaves the value loading and empty instead of giving 10.
    container.invalidate(numbers.provider);
    numbers.gates[0].open();
    EXPECT_TRUE(container.read(numbers.provider).isLoading());
    EXPECT_FALSE(container.read(numbers.provider).value);
    numbers.gates[1].open();
    EXPECT_EQ(container.read(numbers.provider).value, 20);

    // Invalidated again, the value keeps its data while it loads; a newer
    // computation that ends first is not overwritten by the older one.
    container.invalidate(numbers.provider);
    EXPECT_TRUE(container.read(numbers.provider).isLoading());
    EXPECT_EQ(container.read(numbers.provider).value, 20);
    container.invalidate(numbers.provider);
    // Computation 4 ends before computation 3, so 40 arrives first and the late 30 is thrown away.
    numbers.gates[3].open();
    numbers.gates[2].open();
    EXPECT_TRUE(container.read(numbers.provider).hasData());
    EXPECT_EQ(container.read(numbers.provider).value, 40);
    EXPECT_EQ(numbers.started, 4);
    using enum state::AsyncKind;
    // Each of the three invalidations is heard as loading, and only computations 2 and 4 as data.
    // The loading state at the start and the outdated results of 1 and 3 are not heard.
    EXPECT_EQ(kinds, (std::vector<state::AsyncKind>{loading, data, loading, loading, data}));
}

TEST(ProviderContainerTest, AnUnlistenedValueInvalidatedWhileComputingIsComputedAgainOnReading) {
    GatedNumbers numbers;
    ProviderContainer container;
    EXPECT_TRUE(container.read(numbers.provider).isLoading());
    // The timer fires only when an event loop runs, which is once runTask is already waiting on
    // the future. That wait began with computation 1 but must end with the 20 of computation 2,
    // not with the outdated 10.
    QTimer::singleShot(0, [&] {
        container.invalidate(numbers.provider);
        numbers.gates[0].open();
        numbers.gates[1].open();
    });
    EXPECT_EQ(runTask(container.future(numbers.provider)), 20);
    EXPECT_EQ(numbers.started, 2);
}

TEST(ProviderContainerTest, ListenersHearEachChangeButNotTheValueTheyStartWith) {
    const StateProvider<int> number("number", 7);
    ProviderContainer container;
    std::vector<std::pair<int, int>> heard;
    Subscription listening = container.listen(
        number, [&](const int& previous, const int& next) { heard.emplace_back(previous, next); });
    container.set(number, 8);
    // Setting an equal value is no change, so nothing is heard for it.
    container.set(number, 8);
    container.set(number, 9);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{7, 8}, {8, 9}}));

    listening.cancel();
    container.set(number, 10);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(container.read(number), 10);
    // Invalidating a state provider drops what was set and goes back to its initial value, here
    // from 10 to 7.
    container.invalidate(number);
    EXPECT_EQ(container.read(number), 7);
}

TEST(ProviderContainerTest, InvalidationReachesWatchersOfWatchersListenedOnesRightAway) {
    int source = 1;
    int lazyRuns = 0;
    const Provider<int> base("base", [&](Ref&) { return source; });
    const Provider<int> doubled("doubled", [&](Ref& ref) { return ref.watch(base) * 2; });
    const Provider<int> listened("listened", [&](Ref& ref) { return ref.watch(doubled) + 1; });
    const Provider<int> lazy("lazy", [&](Ref& ref) {
        ++lazyRuns;
        // The watch on base is enough to make this value stale when base is invalidated; doubled
        // is then read in its new state.
        return ref.watch(base) + ref.read(doubled);
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(lazy), 3);
    std::vector<int> heard;
    const Subscription listening =
        container.listen(listened, [&](const int&, const int& next) { heard.push_back(next); });

    // Changing the variable alone goes unnoticed; the invalidation passes it on. With 5, doubled
    // becomes 10 and the listened value 11, heard once. The unlistened one is not run until it is
    // read, and then gives 5 + 10 = 15.
    source = 5;
    container.invalidate(base);
    EXPECT_EQ(heard, std::vector<int>{11});
    EXPECT_EQ(lazyRuns, 1);
    EXPECT_EQ(container.read(lazy), 15);
    EXPECT_EQ(lazyRuns, 2);
}

// Without data the watcher shows -1. When computation 1 ends, the change of state alone recomputes
// it to 10, with no invalidation from the test.
TEST(ProviderContainerTest, AWatcherOfAnAsyncValueIsComputedAgainWhenItsDataArrives) {
    GatedNumbers numbers;
    const Provider<int> shown(
        "shown", [&](Ref& ref) { return ref.watch(numbers.provider).value.value_or(-1); });
    ProviderContainer container;
    std::vector<int> heard;
    const Subscription listening =
        container.listen(shown, [&](const int&, const int& next) { heard.push_back(next); });
    EXPECT_EQ(container.read(shown), -1);
    numbers.gates[0].open();
    EXPECT_EQ(heard, std::vector<int>{10});
}

TEST(ProviderContainerTest, AComputationThatEndsAfterTheContainerLeavesNoTrace) {
    GatedNumbers numbers;
    auto container = std::make_unique<ProviderContainer>();
    QTimer::singleShot(0, [&] {
        // The container must go before the gate opens, so that the computation resumes with
        // nowhere to put its result. It has to end quietly, and the caller still waiting on the
        // future gets a StateError instead of hanging.
        container.reset();
        numbers.gates[0].open();
    });
    EXPECT_THROW(runTask(container->future(numbers.provider)), StateError);
    EXPECT_EQ(numbers.started, 1);
}

} // namespace
} // namespace norva
