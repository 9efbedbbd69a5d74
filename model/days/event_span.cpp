#include "days/event_span.h"

#include "days/code_unit_order.h"
#include "days/date_math.h"
#include "days/part_separator.h"
#include "l10n/app_localizations.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace norva {

namespace {

// A day's span is measured one of two ways; spanFor and totalDaysFor share
// the choice and differ only in how much of the span they compute.
template <typename Between, typename DaysLeft>
auto measure(const Event& day, const CivilDate& today, Between between, DaysLeft daysLeft) {
    switch (day.type()) {
    case EventType::countUp:
        return between(day.targetDate(), today, day.includeEndDate());
    case EventType::anniversary:
        return daysLeft(nextOccurrenceFor(day, today), today, day.includeEndDate());
    case EventType::countdown:
        break;
    }
    return daysLeft(day.targetDate(), today, day.includeEndDate());
}

// English chooses the singular exactly for 1; Chinese has one form.
std::string counted(const AppLocalizations& texts, long long n, const char* englishBefore,
                    const char* singular, const char* plural, const char* chineseBefore,
                    const char* chineseAfter) {
    const std::string number = std::to_string(n);
    if (texts.isChinese()) {
        return chineseBefore + number + chineseAfter;
    }
    return englishBefore + number + (n == 1 ? singular : plural);
}

} // namespace

DaySpan spanFor(const Event& day, const CivilDate& today) {
    return measure(
        day, today,
        [](const CivilDate& from, const CivilDate& to, bool includeEndDate) {
            return GregorianDateMath::between(from, to, includeEndDate);
        },
        [](const CivilDate& target, const CivilDate& now, bool includeEndDate) {
            return GregorianDateMath::daysLeft(target, now, includeEndDate);
        });
}

int totalDaysFor(const Event& day, const CivilDate& today) {
    if (const auto remembered = day.totalDaysMemo().find(today)) {
        return *remembered;
    }
    const int total = measure(
        day, today,
        [](const CivilDate& from, const CivilDate& to, bool includeEndDate) {
            return GregorianDateMath::totalDaysBetween(from, to, includeEndDate);
        },
        [](const CivilDate& target, const CivilDate& now, bool includeEndDate) {
            return GregorianDateMath::totalDaysLeft(target, now, includeEndDate);
        });
    day.totalDaysMemo().store(today, total);
    return total;
}

std::string countLabel(const AppLocalizations& texts, const Event& day, const DaySpan& span) {
    return countCaption(texts, day.type() == EventType::countUp, span.totalDays);
}

std::string countCaption(const AppLocalizations& texts, bool countUp, int totalDays) {
    const long long n = std::llabs(totalDays);
    const bool negative = totalDays < 0;
    if (countUp) {
        return negative ? counted(texts, n, "Starts in ", " day", " days", "还有 ", " 天开始")
                        : counted(texts, n, "", " day so far", " days so far", "已经 ", " 天");
    }
    return negative ? counted(texts, n, "", " day ago", " days ago", "已过 ", " 天")
                    : counted(texts, n, "", " day left", " days left", "还有 ", " 天");
}

std::optional<std::string> anniversaryScheduleLabel(const AppLocalizations& texts, const Event& day,
                                                    const CivilDate& today) {
    const auto freq = day.anniversaryFreq();
    const auto interval = day.anniversaryInterval();
    if (day.type() != EventType::anniversary || !freq || !interval) {
        return std::nullopt;
    }
    std::string repeat;
    switch (*freq) {
    case AnniversaryFreq::day:
        repeat = counted(texts, *interval, "Every ", " day", " days", "每 ", " 天");
        break;
    case AnniversaryFreq::month:
        repeat = counted(texts, *interval, "Every ", " month", " months", "每 ", " 个月");
        break;
    case AnniversaryFreq::year:
        repeat = counted(texts, *interval, "Every ", " year", " years", "每 ", " 年");
        break;
    }
    return repeat + std::string(partSeparator) + texts.pick("Next ", "下一次 ") +
           nextOccurrenceFor(day, today).toIso();
}

int compareEventsBySoonest(const Event& a, const Event& b, const CivilDate& today) {
    if (a.pinned() != b.pinned()) {
        return a.pinned() ? -1 : 1;
    }
    // Nearest first, and at equal distance the day ahead before the one past:
    // both rules in one number.
    const auto nearness = [&today](const Event& day) {
        const int total = totalDaysFor(day, today);
        return 2 * std::int64_t{std::abs(total)} + (total < 0 ? 1 : 0);
    };
    const std::int64_t nearA = nearness(a);
    const std::int64_t nearB = nearness(b);
    if (nearA != nearB) {
        return nearA < nearB ? -1 : 1;
    }
    if (const int byTitle = compareCodeUnits(a.title(), b.title()); byTitle != 0) {
        return byTitle;
    }
    return compareCodeUnits(a.clientId(), b.clientId());
}

} // namespace norva
