#include "widgets/bridge.h"

#include "days/errors.h"
#include "days/event_span.h"
#include "services/background_tasks.h"
#include "l10n/app_localizations.h"

namespace norva {

namespace {

std::string languageText(LanguageOverride language) {
    switch (language) {
    case LanguageOverride::zhCN:
        return "zh";
    case LanguageOverride::en:
        return "en";
    case LanguageOverride::system:
        break;
    }
    return "system";
}

// Called in a catch block: a programming error goes on to the caller, any
// other failure is dropped there (the caller falls back to what it can show).
void rethrowIfProgrammingError() {
    try {
        throw;
    } catch (const StateError&) {
        throw;
    } catch (const std::invalid_argument&) {
        throw;
    } catch (const std::exception&) {
    }
}

// Not awaited: the screens go on while the widget catches up. Recoverable
// failures end as the error snapshot before they get here.
void inBackground(QCoro::Task<WidgetSnapshot> task) {
    startInBackground(std::move(task), "Publishing the widget");
}

} // namespace

QCoro::Task<WidgetSnapshot> WidgetBridge::refreshWidgets(bool offline) {
    std::optional<Event> day;
    if (const auto id = m_pins.selectedEventId()) {
        day = m_events.findByClientId(*id);
    }
    const CivilDate today = m_today();
    if (day && !day->isLive()) {
        day.reset();
    }
    const WidgetSnapshotCopy copy = m_copy(day, today);
    WidgetSnapshot snapshot =
        day ? WidgetSnapshot::forEvent(*day,
                                       {.appearance = copy.appearance,
                                        .captionEn = copy.captionEn,
                                        .captionZh = copy.captionZh,
                                        .categoryName = _categoryName(day->categoryClientId()),
                                        .locale = copy.locale,
                                        .offline = offline,
                                        .today = today})
            : WidgetSnapshot::emptySnapshot(copy.locale, copy.appearance);
    auto publishing = m_host.publish(snapshot);
    co_await std::move(publishing);
    co_return snapshot;
}

QCoro::Task<WidgetSnapshot> WidgetBridge::setWidgetEvent(std::string clientId, bool offline) {
    const auto day = m_events.findByClientId(clientId);
    if (!day || !day->isLive()) {
        throw InvalidArgument("No live event to show on the widget", "id", clientId);
    }
    m_pins.selectEvent(clientId);
    co_return co_await refreshWidgets(offline);
}

std::optional<std::string>
WidgetBridge::_categoryName(const std::optional<std::string>& categoryClientId) {
    if (!categoryClientId || !m_categories) {
        return std::nullopt;
    }
    const auto category = m_categories->findByClientId(*categoryClientId);
    return category && category->isLive() ? std::optional(category->name()) : std::nullopt;
}

std::pair<std::string, std::string> widgetDayCaptions(const Event& day, const CivilDate& today) {
    const DaySpan span = spanFor(day, today);
    return {countLabel(AppLocalizationsEn{}, day, span),
            countLabel(AppLocalizationsZhCn{}, day, span)};
}

WidgetSnapshotCopy widgetSnapshotCopy(const std::optional<Event>& day, const CivilDate& today,
                                      SettingsRepository& settings) {
    WidgetSnapshotCopy copy{.locale = languageText(settings.language()),
                            .appearance = std::string(wireName(settings.appearance()))};
    if (day) {
        auto [english, chinese] = widgetDayCaptions(*day, today);
        copy.captionEn = std::move(english);
        copy.captionZh = std::move(chinese);
    }
    return copy;
}

WidgetSnapshot buildWidgetErrorSnapshot(SettingsRepository* settings) {
    std::optional<std::string> locale;
    std::optional<std::string> appearance;
    if (settings) {
        try {
            const LanguageOverride language = settings->language();
            const AppearanceMode mode = settings->appearance();
            locale = languageText(language);
            appearance = std::string(wireName(mode));
        } catch (const std::exception&) {
            // Without them the error snapshot leaves both out.
        }
    }
    return WidgetSnapshot::errorSnapshot(locale, appearance);
}

QCoro::Task<void> refreshPublishedWidgets(WidgetHost& host, bool offline,
                                          SettingsRepository* settings, WidgetBridge& bridge) {
    bool failed = false;
    try {
        co_await bridge.refreshWidgets(offline);
    } catch (const std::exception&) {
        rethrowIfProgrammingError();
        failed = true;
    }
    if (!failed) {
        co_return;
    }
    try {
        auto publishing = host.publish(buildWidgetErrorSnapshot(settings));
        co_await std::move(publishing);
    } catch (const std::exception&) {
        // The file or the channel failed twice; there is no one to tell.
        rethrowIfProgrammingError();
    }
}

QCoro::Task<WidgetSnapshot> publishWidgetError(WidgetServices services) {
    WidgetSnapshot snapshot = buildWidgetErrorSnapshot(services.settings);
    try {
        auto publishing = services.host.publish(snapshot);
        co_await std::move(publishing);
    } catch (const std::exception&) {
        // The error snapshot is the last resort; its failure stays quiet.
        rethrowIfProgrammingError();
    }
    co_return snapshot;
}

QCoro::Task<WidgetSnapshot> refreshWidgetSelection(WidgetServices services) {
    std::optional<WidgetSnapshot> snapshot;
    try {
        snapshot = co_await services.bridge.refreshWidgets(services.offline());
    } catch (const std::exception&) {
        rethrowIfProgrammingError();
    }
    if (!snapshot) {
        co_return co_await publishWidgetError(services);
    }
    if (services.selectionChanged) {
        services.selectionChanged();
    }
    co_return *snapshot;
}

void publishWidgetListSnapshot(WidgetServices services, DayListState state) {
    if (state == DayListState::data) {
        inBackground(refreshWidgetSelection(services));
    } else if (state == DayListState::error) {
        inBackground(publishWidgetError(services));
    }
}

void publishWidgetDetailSnapshot(WidgetServices services, const std::string& clientId,
                                 DayListState state, const std::vector<Event>& days) {
    if (state == DayListState::error) {
        inBackground(publishWidgetError(services));
        return;
    }
    if (state == DayListState::data &&
        std::none_of(days.begin(), days.end(),
                     [&](const Event& day) { return day.clientId() == clientId; })) {
        inBackground(refreshWidgetSelection(services));
    }
}

QCoro::Task<WidgetSnapshot> showOnWidget(WidgetServices services, Event day) {
    std::optional<WidgetSnapshot> snapshot;
    bool gone = false;
    bool failed = false;
    try {
        snapshot = co_await services.bridge.setWidgetEvent(day.clientId(), services.offline());
    } catch (const InvalidArgument&) {
        gone = true;
    } catch (const std::exception&) {
        rethrowIfProgrammingError();
        failed = true;
    }
    if (gone) {
        co_return co_await refreshWidgetSelection(services);
    }
    if (failed) {
        co_return co_await publishWidgetError(services);
    }
    if (services.selectionChanged) {
        services.selectionChanged();
    }
    co_return *snapshot;
}

std::string showOnWidgetMessage(const WidgetSnapshot& published, const std::string& dayClientId,
                                bool chinese) {
    const auto pick = [chinese](const char* english, const char* inChinese) {
        return std::string(chinese ? inChinese : english);
    };
    if (published.state == "error") {
        return pick("Couldn\u2019t update the widget", "无法更新小组件");
    }
    if (!published.empty && published.clientId == dayClientId) {
        return pick("Showing on widget", "已显示在小组件");
    }
    if (published.empty) {
        return pick("Choose a day", "选择日子");
    }
    return pick("That day is missing", "没有找到这个日子");
}

} // namespace norva
