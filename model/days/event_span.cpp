/*
 * Counts how far a day is from today, words that count in English or Chinese, and orders lists of
 * days by it. Spans and plain totals share one choice of what to measure, and totals are
 * remembered in the day itself. Sorting reduces each day to a small key first, so the calendar
 * work happens before any comparison. The schedule text is assembled in parts, and a lunar date is
 * inserted afterwards at the last separator.
 */
#include "days/event_span.h"

#include "days/code_unit_order.h"
#include "days/count_readout.h"
#include "days/date_math.h"
#include "days/lunar_text.h"
#include "days/part_separator.h"
#include "l10n/app_localizations.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace norva {

namespace {

// A day's span is measured one of two ways; spanFor and totalDaysFor share
// the choice and differ only in how much of the span they compute.
template <typename Between, typename DaysLeft>
auto measure(const Event& day, const CivilDate& today, Between between, DaysLeft daysLeft) {
    // A count-up runs from the target to today and the other types from today to the target, so a
    // passed date is positive for the first and negative for the others. Both callables must
    // return the same type, since the return type is deduced.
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
    // The caller passes the magnitude; the sign is expressed only by the choice of words around
    // it.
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
    // The memo is looked up by today alone. That is enough because a day never changes after
    // construction, and an edit builds a new Event with its own memo.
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
    // Widening to long long before taking the magnitude keeps even the smallest int representable.
    // A total of -3 reads "3 days ago" for a countdown and "Starts in 3 days" for a count-up; 0
    // takes the non-negative wording.
    const long long n = std::llabs(totalDays);
    const bool negative = totalDays < 0;
    if (countUp) {
        return negative ? counted(texts, n, "Starts in ", " day", " days", "还有 ", " 天开始")
                        : counted(texts, n, "", " day so far", " days so far", "已经 ", " 天");
    }
    return negative ? counted(texts, n, "", " day ago", " days ago", "已过 ", " 天")
                    : counted(texts, n, "", " day left", " days left", "还有 ", " 天");
}

std::string scheduleLabel(const AppLocalizations& texts, AnniversaryFreq freq, int interval,
                          const CivilDate& next) {
    std::string repeat;
    switch (freq) {
    case AnniversaryFreq::day:
        repeat = counted(texts, interval, "Every ", " day", " days", "每 ", " 天");
        break;
    case AnniversaryFreq::month:
        repeat = counted(texts, interval, "Every ", " month", " months", "每 ", " 个月");
        break;
    case AnniversaryFreq::year:
        repeat = counted(texts, interval, "Every ", " year", " years", "每 ", " 年");
        break;
    }
    // The next date must stay the last part, after the last separator: anniversaryScheduleLabel
    // searches backwards for that separator to insert the lunar date.
    return repeat + std::string(partSeparator) + texts.pick("Next ", "下一次 ") + next.toIso();
}

std::optional<std::string> anniversaryScheduleLabel(const AppLocalizations& texts, const Event& day,
                                                    const CivilDate& today) {
    const auto freq = day.anniversaryFreq();
    const auto interval = day.anniversaryInterval();
    // Checking all three here makes the dereferences below valid and leaves days without a repeat
    // unlabelled.
    if (day.type() != EventType::anniversary || !freq || !interval) {
        return std::nullopt;
    }
    std::string label = scheduleLabel(texts, *freq, *interval, nextOccurrenceFor(day, today));
    if (const auto& lunar = day.lunarDate()) {
        // The lunar date goes between the repeat and the next Gregorian date;
        // a narrow tile wraps the longer line between the parts, not within.
        const auto next = label.rfind(partSeparator);
        const std::string separator(partSeparator);
        // Cuts "Every 1 year" off before the separator, then adds the lunar part and the remaining
        // "Next ..." text, skipping the old separator by its length so that it is not doubled.
        label = label.substr(0, next) + separator + unbreakable(lunarDateLabel(texts, *lunar)) +
                separator + unbreakable(label.substr(next + separator.size()));
    }
    return label;
}

namespace {

// What the list order compares, the count computed once per day.
struct SoonestKey {
    bool pinned;
    // Nearest first, and at equal distance the day ahead before the one
    // past: both rules in one number.
    std::int64_t nearness;
    // Borrowed from the caller's list or argument, which must stay in place while the key is in
    // use.
    const Event* day;
};

SoonestKey soonestKey(const Event& day, const CivilDate& today) {
    const int total = totalDaysFor(day, today);
    // Doubling the distance leaves room for the past flag: 3 days ahead gives 6, 3 days past gives
    // 7 and 4 days ahead gives 8. Today gives 0 and comes first among days with the same pinning.
    return {day.pinned(), 2 * std::int64_t{std::abs(total)} + (total < 0 ? 1 : 0), &day};
}

int compareSoonestKeys(const SoonestKey& a, const SoonestKey& b) {
    if (a.pinned != b.pinned) {
        return a.pinned ? -1 : 1;
    }
    if (a.nearness != b.nearness) {
        return a.nearness < b.nearness ? -1 : 1;
    }
    if (const int byTitle = compareCodeUnits(a.day->title(), b.day->title()); byTitle != 0) {
        return byTitle;
    }
    // The client id settles equal titles, so only days that share pinning, count, title and client
    // id compare as equal.
    return compareCodeUnits(a.day->clientId(), b.day->clientId());
}

} // namespace

int compareEventsBySoonest(const Event& a, const Event& b, const CivilDate& today) {
    return compareSoonestKeys(soonestKey(a, today), soonestKey(b, today));
}

std::vector<Event> sortedBySoonest(std::vector<Event> days, const CivilDate& today) {
    // Keys are sorted instead of days, so each swap moves a few plain values and no shared pointer
    // is touched.
    std::vector<SoonestKey> keys;
    keys.reserve(days.size());
    for (const Event& day : days) {
        keys.push_back(soonestKey(day, today));
    }
    std::sort(keys.begin(), keys.end(), [](const SoonestKey& a, const SoonestKey& b) {
        return compareSoonestKeys(a, b) < 0;
    });
    std::vector<Event> sorted;
    sorted.reserve(days.size());
    for (const SoonestKey& key : keys) {
        // The pointer's offset from the start of the list is the day's index, valid because the
        // list has not been resized. Days are moved out only after sorting, since comparisons
        // still read titles and ids through the keys.
        sorted.push_back(std::move(days[static_cast<std::size_t>(key.day - days.data())]));
    }
    return sorted;
}

} // namespace norva
