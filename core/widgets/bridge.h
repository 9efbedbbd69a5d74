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
#include <vector>

namespace norva {

// The device texts of a snapshot: language, appearance and, for a day, both
// captions.
using WidgetSnapshotCopier =
    std::function<WidgetSnapshotCopy(const std::optional<Event>& day, const CivilDate& today)>;

// Publishes the one day the user chose for the widget, or the empty snapshot
// when there is none or it is gone.
// Its counts are as of the app's today, read on each publication.
class WidgetBridge {
public:
    using TodaySource = std::function<CivilDate()>;

    WidgetBridge(EventRepository& events, WidgetPinStore& pins, WidgetHost& host,
                 CategoryRepository* categories, TodaySource today, WidgetSnapshotCopier copy)
        : m_events(events)
        , m_pins(pins)
        , m_host(host)
        , m_categories(categories)
        , m_today(std::move(today))
        , m_copy(std::move(copy)) {}

    QCoro::Task<WidgetSnapshot> refreshWidgets(bool offline);
    // Throws InvalidArgument "No live event to show on the widget" for a day
    // that is gone or deleted; nothing is stored or published then.
    QCoro::Task<WidgetSnapshot> setWidgetEvent(std::string clientId, bool offline);

    std::optional<std::string> _categoryName(const std::optional<std::string>& categoryClientId);

private:
    EventRepository& m_events;
    WidgetPinStore& m_pins;
    WidgetHost& m_host;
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

// Refreshes, and publishes the error snapshot when that fails (a state error
// passes on; a failing error publication is swallowed).
QCoro::Task<void> refreshPublishedWidgets(WidgetHost& host, bool offline,
                                          SettingsRepository* settings, WidgetBridge& bridge);

// What the screens reach the widget through.
struct WidgetServices {
    WidgetBridge& bridge;
    WidgetHost& host;
    SettingsRepository* settings;
    // The sync status is offline.
    std::function<bool()> offline;
    // The screens' view of the chosen day is stale.
    std::function<void()> selectionChanged;
};

QCoro::Task<WidgetSnapshot> refreshWidgetSelection(WidgetServices services);
QCoro::Task<WidgetSnapshot> publishWidgetError(WidgetServices services);

enum class DayListState { loading, data, error };

// After the day list was shown or changed: refresh, or publish the error.
void publishWidgetListSnapshot(WidgetServices services, DayListState state);
// On the detail of a day: refresh only when the list no longer has it.
void publishWidgetDetailSnapshot(WidgetServices services, const std::string& clientId,
                                 DayListState state, const std::vector<Event>& days);

// "Show on widget": a day that is gone gives a plain refresh.
QCoro::Task<WidgetSnapshot> showOnWidget(WidgetServices services, Event day);
// The message after "Show on widget", in the screen's language.
std::string showOnWidgetMessage(const WidgetSnapshot& published, const std::string& dayClientId,
                                bool chinese);

} // namespace norva
