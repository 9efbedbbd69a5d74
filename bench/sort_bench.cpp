// Sorting the day list by soonest first, against sorting keys that were
// computed beforehand. The comparator computes both spans on every
// comparison, so this shows what that costs over a precomputed order.

#include "days/code_unit_order.h"
#include "days/event_span.h"
#include "ratio_reporter.h"
#include "varied_days.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace norva;
using bench::fixedToday;

constexpr int dayCount = 10000;

// The same order as compareEventsBySoonest, from values computed once.
struct SoonestKey {
    bool pinned;
    int distance;
    bool past;
    std::string_view title;
    std::string_view clientId;
    int index;

    friend bool operator<(const SoonestKey& a, const SoonestKey& b) {
        if (a.pinned != b.pinned) {
            return a.pinned;
        }
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        if (a.past != b.past) {
            return !a.past;
        }
        if (const int byTitle = compareCodeUnits(a.title, b.title); byTitle != 0) {
            return byTitle < 0;
        }
        return compareCodeUnits(a.clientId, b.clientId) < 0;
    }
};

std::vector<SoonestKey> keysOf(const std::vector<Event>& days) {
    std::vector<SoonestKey> keys;
    keys.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
        const int total = spanFor(days[i], fixedToday).totalDays;
        keys.push_back({days[i].pinned(), std::abs(total), total < 0, days[i].title(),
                        days[i].clientId(), static_cast<int>(i)});
    }
    return keys;
}

bool bySoonest(const Event& a, const Event& b) {
    return compareEventsBySoonest(a, b, fixedToday) < 0;
}

const std::vector<Event>& shuffledDays() {
    static const std::vector<Event> days = bench::variedDays(dayCount);
    return days;
}

void sortDaysBySoonest(benchmark::State& state) {
    std::vector<Event> days;
    days.reserve(dayCount);
    for (auto _ : state) {
        state.PauseTiming();
        // Fresh records, as a list read from the database has: nothing counted
        // yet. The last round's list goes away here too, outside the timing.
        days.clear();
        for (const Event& day : shuffledDays()) {
            days.emplace_back(day.fields());
        }
        state.ResumeTiming();
        std::sort(days.begin(), days.end(), bySoonest);
        benchmark::DoNotOptimize(days.data());
    }
    state.SetItemsProcessed(state.iterations() * dayCount);
}

void sortPrecomputedKeys(benchmark::State& state) {
    const std::vector<SoonestKey> prepared = keysOf(shuffledDays());
    std::vector<SoonestKey> keys;
    for (auto _ : state) {
        state.PauseTiming();
        keys = prepared;
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * dayCount);
}

BENCHMARK(sortDaysBySoonest)->Unit(benchmark::kMicrosecond);
BENCHMARK(sortPrecomputedKeys)->Unit(benchmark::kMicrosecond);

// Both sorts must give the same sequence, or the comparison means nothing.
bool sameOrder() {
    std::vector<Event> days = shuffledDays();
    std::sort(days.begin(), days.end(), bySoonest);
    std::vector<SoonestKey> keys = keysOf(shuffledDays());
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < days.size(); ++i) {
        if (days[i].clientId() != shuffledDays()[keys[i].index].clientId()) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!sameOrder()) {
        std::fprintf(stderr, "the day sort and the key sort disagree\n");
        return 1;
    }
    return bench::runAgainstBaseline(argc, argv, "sortDaysBySoonest", "sortPrecomputedKeys", 3.0);
}
