#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace norva::bench {

// Runs the registered benchmarks, prints them as usual, then prints how many
// times slower `measured` ran than `baseline` against the target. Returns 2
// when the target is missed, so a script notices.
inline int runAgainstBaseline(int argc, char** argv, const std::string& measured,
                              const std::string& baseline, double target) {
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
    const auto slow = reporter.times.find(measured);
    const auto fast = reporter.times.find(baseline);
    if (slow == reporter.times.end() || fast == reporter.times.end()) {
        return 0;
    }
    const double ratio = slow->second / fast->second;
    std::printf("%s / %s: %.2fx (target: at most %.1fx) %s\n", measured.c_str(), baseline.c_str(),
                ratio, target, ratio <= target ? "met" : "MISSED");
    return ratio <= target ? 0 : 2;
}

} // namespace norva::bench
