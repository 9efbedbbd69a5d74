// Sorting the day list by soonest first, against sorting keys that were
// computed beforehand. The comparator computes both spans on every
// comparison, so this shows what that costs over a precomputed order.

#include "domain/code_unit_order.h"
#include "domain/event_span.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace norva;

constexpr int dayCount = 10000;
const CivilDate fixedToday(2026, 12, 18);

std::vector<Event> variedDays() {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> dates(CivilDate(1900, 1, 1).dayNumber(),
                                             CivilDate(2100, 12, 31).dayNumber());
    std::uniform_int_distribution<int> percent(0, 99);
    const char* titles[] = {"Birthday", "Wedding", "Exam", "Holiday", "生日", "纪念日", "Trip"};
    std::vector<Event> days;
    days.reserve(dayCount);
    for (int i = 0; i < dayCount; ++i) {
        const auto type = static_cast<EventType>(i % 3);
        char clientId[37];
        std::snprintf(clientId, sizeof clientId, "%08x-0000-4000-8000-%012d",
                      static_cast<unsigned>(random()), i);
        EventFields fields{.clientId = clientId,
                           .title = std::string(titles[i % 7]) + " " + std::to_string(i % 50),
                           .type = type,
                           .targetDate = CivilDate::fromDayNumber(dates(random)),
                           .includeEndDate = percent(random) < 30,
                           .pinned = percent(random) < 5,
                           .updatedAt = fixedToday.toUtc()};
        if (type == EventType::anniversary && percent(random) < 70) {
            const auto freq = static_cast<AnniversaryFreq>(percent(random) % 3);
            fields.anniversaryFreq = freq;
            fields.anniversaryInterval =
                freq == AnniversaryFreq::day ? 1 + percent(random) * 3 : 1 + percent(random) % 12;
        }
        days.emplace_back(fields);
    }
    return days;
}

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
    static const std::vector<Event> days = variedDays();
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

// Prints the runs as usual and keeps each one's time for the verdict.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    if (!sameOrder()) {
        std::fprintf(stderr, "the day sort and the key sort disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto days = reporter.times.find("sortDaysBySoonest");
    const auto keys = reporter.times.find("sortPrecomputedKeys");
    if (days == reporter.times.end() || keys == reporter.times.end()) {
        return 0;
    }
    const double ratio = days->second / keys->second;
    std::printf("day sort / key sort: %.2fx (target: at most 3x) %s\n", ratio,
                ratio <= 3.0 ? "met" : "MISSED");
    return ratio <= 3.0 ? 0 : 2;
}
