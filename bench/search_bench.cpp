// Search as the user types: each keystroke looks through 10,000 days' titles,
// notes and category names. Against a plain, case-sensitive substring scan
// over the same strings, the search (trimmed, case-folded needle over texts
// folded once per list change) is to cost at most 1.5 times as much.

#include "ratio_reporter.h"
#include "screens/search/day_search.h"

#include <QString>
#include <array>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using norva::CivilDate;
using norva::DaySearch;
using norva::Event;
using norva::EventFields;
using norva::EventType;

// One number sets the size for every benchmark here: each timed keystroke looks through this many
// days, three texts apiece.
constexpr int dayCount = 10000;

const std::array<const char*, 24> englishWords{
    "Birthday", "party",  "with",  "Mom",      "anniversary", "trip",  "to",      "Paris",
    "wedding",  "exam",   "final", "Project",  "launch",      "visit", "Grandma", "concert",
    "ticket",   "dinner", "at",    "Shanghai", "flight",      "the",   "release", "Review"};
const std::array<const char*, 20> chineseWords{
    "生日",   "妈妈", "纪念日", "旅行", "北京", "婚礼", "考试", "项目", "上线", "奶奶",
    "音乐会", "晚餐", "航班",   "发布", "回顾", "毕业", "搬家", "体检", "春节", "第一次约会"};
const std::array<const char*, 8> categoryNames{"Family", "Work",    "旅行", "Health",
                                               "学习",   "Friends", "节日", "Money"};

// Words of either language, as people mix them in one title or note.
std::string phrase(std::mt19937& random, int words) {
    // Chinese words join directly, while an English word is set off by spaces: "生日" followed by
    // "trip" gives "生日 trip ". Each word is a separate draw, Chinese with a chance of 0.45, so one
    // phrase can mix both languages.
    std::string text;
    std::bernoulli_distribution chinese(0.45);
    for (int n = 0; n < words; ++n) {
        if (chinese(random)) {
            text += chineseWords[random() % chineseWords.size()];
        } else {
            if (!text.empty()) {
                text += ' ';
            }
            text += englishWords[random() % englishWords.size()];
            text += ' ';
        }
    }
    return text;
}

// Holds the data shared by the benchmarks. The same place in `days` and `texts` means the same
// day, so both lists must grow together, one entry each per turn of the loop. `names` maps a
// category's client id to its name.
struct Fixture {
    std::vector<Event> days;
    std::unordered_map<std::string, std::string> names;
    // The same strings the search folds, unfolded, for the plain scan.
    std::vector<std::array<QString, 3>> texts;

    Fixture() {
        // A fixed seed makes the draws repeat from run to run, so times stay comparable. Adding,
        // removing or reordering a draw below changes all the data after it.
        std::mt19937 random(18);
        for (std::size_t n = 0; n < categoryNames.size(); ++n) {
            names.emplace("category-" + std::to_string(n), categoryNames[n]);
        }
        for (int n = 0; n < dayCount; ++n) {
            EventFields fields{.clientId = "day-" + std::to_string(n),
                               .title = phrase(random, 2 + static_cast<int>(random() % 4)),
                               .type = EventType::countdown,
                               .targetDate = CivilDate(2027, 1, 1),
                               .updatedAt = CivilDate(2026, 1, 1).toUtc()};
            // About seven days in ten get a note, of 8 to 23 words; titles have 2 to 5.
            if (random() % 10 < 7) {
                fields.note = phrase(random, 8 + static_cast<int>(random() % 16));
            }
            // The number drawn is below `names.size()`, so the id is always one of those put in
            // above, and `names.at` further down finds it.
            if (random() % 10 < 8) {
                fields.categoryClientId = "category-" + std::to_string(random() % names.size());
            }
            Event day(fields);
            // A missing note or category stays an empty string. It contains no needle of one
            // character or more, and the keystrokes have at least one.
            std::array<QString, 3> unfolded{QString::fromStdString(day.title()), QString(),
                                            QString()};
            if (day.note()) {
                unfolded[1] = QString::fromStdString(*day.note());
            }
            if (day.categoryClientId()) {
                unfolded[2] = QString::fromStdString(names.at(*day.categoryClientId()));
            }
            texts.push_back(std::move(unfolded));
            days.push_back(std::move(day));
        }
    }
};

// Made on the first call and kept to the end of the program. Each benchmark calls this before its
// timed loop, so building the data is not part of a measured time.
const Fixture& fixture() {
    static const Fixture made;
    return made;
}

// What the user types, one prefix per keystroke.
std::vector<QString> keystrokes() {
    // Gives 14 + 4 + 15 + 5 = 38 prefixes, from "B", "Bi", "Bir" up to the last whole query. The
    // lower-case "shanghai flight" meets the word "Shanghai" only where case is folded.
    std::vector<QString> prefixes;
    for (const QString& typed : {QStringLiteral("Birthday party"), QStringLiteral("生日快乐"),
                                 QStringLiteral("shanghai flight"), QStringLiteral("第一次约会")}) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            prefixes.push_back(typed.left(length));
        }
    }
    return prefixes;
}

// One iteration runs through all the prefixes, so the time shown is for the whole set and not for
// a single keystroke. The places found are collected in a new vector per needle, as the search
// also returns them.
void BM_PlainSubstringScan(benchmark::State& state) {
    const Fixture& data = fixture();
    const std::vector<QString> typed = keystrokes();
    for (auto _ : state) {
        for (const QString& needle : typed) {
            std::vector<std::size_t> found;
            for (std::size_t place = 0; place < data.texts.size(); ++place) {
                const auto& day = data.texts[place];
                if (day[0].contains(needle) || day[1].contains(needle) || day[2].contains(needle)) {
                    found.push_back(place);
                }
            }
            // Makes the result count as used, so the compiler cannot drop the scan.
            benchmark::DoNotOptimize(found.data());
        }
    }
    // Counts keystrokes as items: the rate printed is keystrokes per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
BENCHMARK(BM_PlainSubstringScan)->Unit(benchmark::kMillisecond);

// The scan alone over texts and needles folded beforehand: what the search
// adds on top of it is folding each needle and its own bookkeeping.
void BM_PlainScanOfFoldedTexts(benchmark::State& state) {
    // All folding is done before the timed loop, texts and needles alike, which leaves only the
    // substring scan to be measured.
    const Fixture& data = fixture();
    std::vector<std::array<QString, 3>> folded;
    for (const auto& day : data.texts) {
        folded.push_back({day[0].toCaseFolded(), day[1].toCaseFolded(), day[2].toCaseFolded()});
    }
    std::vector<QString> typed;
    for (const QString& query : keystrokes()) {
        typed.push_back(query.toCaseFolded());
    }
    for (auto _ : state) {
        for (const QString& needle : typed) {
            std::vector<std::size_t> found;
            for (std::size_t place = 0; place < folded.size(); ++place) {
                const auto& day = folded[place];
                if (day[0].contains(needle) || day[1].contains(needle) || day[2].contains(needle)) {
                    found.push_back(place);
                }
            }
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
BENCHMARK(BM_PlainScanOfFoldedTexts)->Unit(benchmark::kMillisecond);

// The `DaySearch` is built before the timed loop, so folding the day texts is left out, but
// `needleOf` runs inside it and counts. It goes through the same prefixes as the plain scan, which
// the ratio of the two times depends on.
void BM_SearchPerKeystroke(benchmark::State& state) {
    const Fixture& data = fixture();
    const DaySearch search(data.days, data.names);
    const std::vector<QString> typed = keystrokes();
    for (auto _ : state) {
        for (const QString& query : typed) {
            const std::vector<std::size_t> found = search.matching(DaySearch::needleOf(query));
            benchmark::DoNotOptimize(found.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(typed.size()));
}
// The reporter divides the two times as they are, without converting units, so this benchmark and
// the plain scan must keep the same unit.
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMillisecond);

// Once per change of the day or category list, not per keystroke.
void BM_FoldOnListChange(benchmark::State& state) {
    // Each iteration builds the search anew from all days and also destroys it, so both are in the
    // time.
    const Fixture& data = fixture();
    for (auto _ : state) {
        const DaySearch search(data.days, data.names);
        benchmark::DoNotOptimize(&search);
    }
}
BENCHMARK(BM_FoldOnListChange)->Unit(benchmark::kMillisecond);

} // namespace

// The two names must match the functions above. If either has no result, for example because a
// filter left it out, no ratio is printed and the result is 0. With 20 ms for the plain scan, 30
// ms for the search is 1.50x and still met; anything slower returns 2.
int main(int argc, char** argv) {
    return norva::bench::runAgainstBaseline(argc, argv, "BM_SearchPerKeystroke",
                                            "BM_PlainSubstringScan", 1.5);
}
