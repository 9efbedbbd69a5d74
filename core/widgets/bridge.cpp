/*
 * Turns the pinned day into what the widget shows. WidgetBridge::snapshot goes from the stored pin
 * to the event, drops it unless live, has the copier add language, appearance and captions, and
 * builds either a day's snapshot or the empty one. The free functions supply those texts, the
 * fallback snapshot for errors and the message that tells the user how a publication turned out.
 */
#include "widgets/bridge.h"

#include "days/errors.h"
#include "days/event_span.h"
#include "l10n/app_localizations.h"
#include "services/background_tasks.h"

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

} // namespace

WidgetSnapshot WidgetBridge::snapshot(bool offline) {
    std::optional<Event> day;
    if (const auto id = m_pins.selectedEventId()) {
        day = m_events.findByClientId(*id);
    }
    // Read once and handed to both the captions and the snapshot, so the two cannot disagree when
    // midnight passes in between.
    const CivilDate today = m_today();
    // A deleted event can still be found by its id. It is dropped before the copier runs, so no
    // captions are made for it.
    if (day && !day->isLive()) {
        day.reset();
    }
    const WidgetSnapshotCopy copy = m_copy(day, today);
    return day ? WidgetSnapshot::forEvent(*day,
                                          {.appearance = copy.appearance,
                                           .captionEn = copy.captionEn,
                                           .captionZh = copy.captionZh,
                                           .categoryName = categoryName(day->categoryClientId()),
                                           .locale = copy.locale,
                                           .offline = offline,
                                           .today = today})
               : WidgetSnapshot::emptySnapshot(copy.locale, copy.appearance);
}

std::optional<Event> WidgetBridge::chooseDay(const std::string& clientId) {
    std::optional<Event> day = m_events.findByClientId(clientId);
    if (!day || !day->isLive()) {
        return std::nullopt;
    }
    // Stored only after the check above, so a refused choice leaves the earlier pin in place.
    m_pins.selectEvent(clientId);
    return day;
}

std::optional<std::string>
WidgetBridge::categoryName(const std::optional<std::string>& categoryClientId) {
    if (!categoryClientId || !m_categories) {
        return std::nullopt;
    }
    const auto category = m_categories->findByClientId(*categoryClientId);
    // A deleted category counts as none: the day is still shown, just without a category name.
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
            // Both are read before either is assigned, so when appearance() throws, the locale
            // stays unset too and the snapshot does not carry one without the other.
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

std::string showOnWidgetMessage(const WidgetSnapshot& published, const std::string& dayClientId,
                                bool chinese) {
    const auto pick = [chinese](const char* english, const char* inChinese) {
        return std::string(chinese ? inChinese : english);
    };
    // The order matters: an error outranks the rest, then a match on the id, then the empty
    // snapshot. What remains is a snapshot of another day: published "a" when "b" was asked for
    // gives the last message.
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
