/*
 * Picks the nearest day still ahead and words it for a desktop bar, then turns that result into
 * JSON. The two steps share StatusLine: its day and date are either both set or both empty, so
 * statusJson tests only the day before it reads the date.
 */
#include "status_line.h"

#include "days/event_span.h"

namespace norva::cli {

StatusLine statusLine(const AppLocalizations& texts, const std::vector<Event>& days,
                      const CivilDate& today) {
    StatusLine status;
    // In list order, so of two days equally near the pinned one wins.
    for (const Event& day : sortedBySoonest(days, today)) {
        if (day.type() == EventType::countUp) {
            continue;
        }
        const int left = totalDaysFor(day, today);
        // Negative counts are past and skipped. Counts of 5, 3, 3 and -2 give the first 3, since
        // an equal count does not replace it.
        if (left >= 0 && (!status.day || left < status.daysLeft)) {
            status.day = day;
            status.daysLeft = left;
        }
    }
    if (!status.day) {
        status.text = texts.pick("No days ahead", "没有即将到来的日子");
        return status;
    }
    status.date = nextOccurrenceFor(*status.day, today);
    status.text =
        status.day->title() + " · " + countLabel(texts, *status.day, spanFor(*status.day, today));
    return status;
}

Json statusJson(const StatusLine& status) {
    Json value = Json::object();
    value["text"] = status.text;
    if (!status.day) {
        value["tooltip"] = status.text;
        value["class"] = "none";
        return value;
    }
    value["tooltip"] = status.day->title() + " — " + status.date->toIso();
    value["class"] = wireName(status.day->type());
    value["title"] = status.day->title();
    value["date"] = status.date->toIso();
    value["days"] = status.daysLeft;
    return value;
}

} // namespace norva::cli
