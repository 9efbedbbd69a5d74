#pragma once

#include "days/repositories.h"
#include "widget_snapshot/snapshot.h"
#include "widgets/host.h"

#include <QCoroTask>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace norva {

// The device texts of a snapshot: language, appearance and, for a day, both
// captions.
using WidgetSnapshotCopier =
    std::function<WidgetSnapshotCopy(const std::optional<Event>& day, const CivilDate& today)>;

// Builds the snapshot of the one day the user chose for the widget, or the
// empty snapshot when there is none or it is gone, and keeps the choice.
// Its counts are as of the app's today, read on each snapshot.
class WidgetBridge {
public:
    using TodaySource = std::function<CivilDate()>;

    WidgetBridge(EventRepository& events, WidgetPinStore& pins, CategoryRepository* categories,
                 TodaySource today, WidgetSnapshotCopier copy)
        : m_events(events)
        , m_pins(pins)
        , m_categories(categories)
        , m_today(std::move(today))
        , m_copy(std::move(copy)) {}

    // Throws what reading the stores throws.
    WidgetSnapshot snapshot(bool offline);
    // Keeps a live day as the widget's; none, and nothing stored, for a day
    // that is gone, deleted or was never there.
    std::optional<Event> chooseDay(const std::string& clientId);

private:
    std::optional<std::string> categoryName(const std::optional<std::string>& categoryClientId);

    EventRepository& m_events;
    WidgetPinStore& m_pins;
    CategoryRepository* m_categories;
    TodaySource m_today;
    WidgetSnapshotCopier m_copy;
};

// (English, Chinese) count captions of a day, both always.
std::pair<std::string, std::string> widgetDayCaptions(const Event& day, const CivilDate& today);

WidgetSnapshotCopy widgetSnapshotCopy(const std::optional<Event>& day, const CivilDate& today,
                                      SettingsRepository& settings);

// The error snapshot; without locale and appearance when they cannot be read.
WidgetSnapshot buildWidgetErrorSnapshot(SettingsRepository* settings);

// The message after "Show on widget", in the screen's language.
std::string showOnWidgetMessage(const WidgetSnapshot& published, const std::string& dayClientId,
                                bool chinese);

} // namespace norva
