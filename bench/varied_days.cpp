/*
 * Builds the days in one loop from a generator with a fixed seed: kinds, titles and themes follow
 * the index, while dates, pins and repeats are drawn. The draws share one sequence, so adding,
 * dropping or moving one changes the days after it.
 */
#include "varied_days.h"

#include <cstdio>
#include <random>
#include <string>

namespace norva::bench {

std::vector<Event> variedDays(int count) {
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> dates(CivilDate(1900, 1, 1).dayNumber(),
                                             CivilDate(2100, 12, 31).dayNumber());
    std::uniform_int_distribution<int> percent(0, 99);
    const char* titles[] = {"Birthday", "Wedding", "Exam", "Holiday", "生日", "纪念日", "Trip"};
    std::vector<Event> days;
    days.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto type = static_cast<EventType>(i % 3);
        char clientId[37];
        // The text has 36 characters and the closing null takes the 37th. The index at the end
        // keeps ids apart even if the random part repeats.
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
            // By day the interval runs from 1 to 298 (1 + 99 * 3), otherwise from 1 to 12.
            fields.anniversaryInterval =
                freq == AnniversaryFreq::day ? 1 + percent(random) * 3 : 1 + percent(random) % 12;
        }
        if (i % 4 == 0) {
            fields.theme = Json::parse(R"({"cover":"sunset"})");
        }
        days.emplace_back(fields);
    }
    return days;
}

} // namespace norva::bench
