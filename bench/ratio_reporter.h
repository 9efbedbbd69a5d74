#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace norva::bench {

// A benchmark that must also end within a time of its own, in its unit.
struct TimeLimit {
    std::string benchmark;
    double most = 0;
    const char* unit = "ms";
};

// Runs the registered benchmarks, prints them as usual, then prints how many
// times slower `measured` ran than `baseline` against the target, and each
// limited benchmark's time against its limit. Returns 2 when a target is
// missed, so a script notices.
inline int runAgainstBaseline(int argc, char** argv, const std::string& measured,
                              const std::string& baseline, double target,
                              const std::vector<TimeLimit>& limits = {}) {
    class Reporter : public benchmark::ConsoleReporter {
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

    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int verdict = 0;
    for (const TimeLimit& limit : limits) {
        const auto time = reporter.times.find(limit.benchmark);
        if (time != reporter.times.end()) {
            const bool met = time->second <= limit.most;
            std::printf("%s: %.0f %s (target: at most %.0f %s) %s\n", limit.benchmark.c_str(),
                        time->second, limit.unit, limit.most, limit.unit, met ? "met" : "MISSED");
            verdict = met ? verdict : 2;
        }
    }
    const auto slow = reporter.times.find(measured);
    const auto fast = reporter.times.find(baseline);
    if (slow == reporter.times.end() || fast == reporter.times.end()) {
        return verdict;
    }
    const double ratio = slow->second / fast->second;
    std::printf("%s / %s: %.2fx (target: at most %.1fx) %s\n", measured.c_str(), baseline.c_str(),
                ratio, target, ratio <= target ? "met" : "MISSED");
    return ratio <= target ? verdict : 2;
}

} // namespace norva::bench
