/*
 * Builds the line shown for an event that an import left out: its summary, or a localised label
 * when that is empty, then a dash and the reason.
 */
#include "skipped_event_text.h"

namespace norva {

namespace {

std::string reasonText(const AppLocalizations& texts, SkippedEvent::Reason reason) {
    using Reason = SkippedEvent::Reason;
    switch (reason) {
    case Reason::notAllDay:
        return texts.pick("not an all-day event", "不是全天事件");
    case Reason::unreadable:
        return texts.pick("cannot be read", "无法读取");
    case Reason::unrepresentableRule:
        return texts.pick("repeats in a way Norva cannot keep", "重复方式澜记无法保留");
    case Reason::changedOccurrence:
        return texts.pick("a changed occurrence of a repeating event",
                          "重复事件中被单独修改的一次");
    case Reason::repeated:
        return texts.pick("already in the file", "文件中已有同一事件");
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new reason is missing above.
    return {};
}

} // namespace

std::string skippedEventText(const AppLocalizations& texts, const SkippedEvent& skipped) {
    const std::string summary =
        skipped.summary.empty() ? texts.pick("(untitled)", "（无标题）") : skipped.summary;
    return summary + " — " + reasonText(texts, skipped.reason);
}

} // namespace norva
