/*
 * Backs the detail screen of one day, found by client id in the shared day list. start subscribes
 * to the language, the date, the categories, the widget selection and the day list; each change
 * stores its new value and runs rebuild, which derives the state, the day and its texts afresh and
 * then emits changed. The getters word what rebuild left behind and give empty results when there
 * is no day. The actions hand the day or its id to shared functions and do not alter the
 * controller's own copy.
 */
#include "screens/event_detail/event_detail_screen.h"

#include "actions/delete_undo.h"
#include "actions/event_actions.h"
#include "days/event_span.h"
#include "days/lunar_text.h"
#include "days/part_separator.h"
#include "l10n/app_localizations.h"
#include "navigation/router.h"
#include "reminders/reminder_text.h"
#include "services/providers.h"
#include "shell/current_date.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "sync/sync_status.h"
#include "widgets/widget_services.h"

#include <QPointer>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>

namespace norva {

namespace {

// Whether the action went through. Its failure reaches no one on the
// screen, so the log tells it.
QCoro::Task<bool> succeeded(QCoro::Task<void> action, const char* what) {
    // An exception from the action surfaces at this co_await. The label is a bare pointer read
    // after the suspension, so it must outlive the action; the callers here pass string literals.
    try {
        co_await std::move(action);
    } catch (const std::exception& error) {
        qWarning("%s failed: %s", what, error.what());
        co_return false;
    }
    co_return true;
}

// A missing note and one of white space alone both become an empty string.
QString trimmedNote(const std::optional<std::string>& note) {
    return note ? QString::fromStdString(*note).trimmed() : QString();
}

} // namespace

EventDetailController::EventDetailController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void EventDetailController::start() {
    // The labels depend on the language and the counts on today's date, so either change has to
    // rebuild them.
    connect(&context().language, &ShownLanguage::changed, this, &EventDetailController::rebuild);
    connect(&context().currentDate, &CurrentDate::todayChanged, this,
            &EventDetailController::rebuild);
    m_categoriesSubscription =
        container().listen(categoriesProvider, [this](const auto&, const auto& next) {
            // Categories without a value count as an empty list, so the day is shown without its
            // category until they arrive.
            m_categories = next.value.value_or(std::vector<Category>{});
            rebuild();
        });
    // The listener covers later changes and this read the present value. The same pairing follows
    // for the selection and the day list, with a single rebuild once all three are in place.
    m_categories = container().read(categoriesProvider).value.value_or(std::vector<Category>{});
    m_selectionSubscription =
        container().listen(widgetSelectionProvider, [this](const auto&, const auto& next) {
            // While it is read again, the day shown stays marked.
            if (next.value) {
                m_widgetDay = *next.value;
            }
            rebuild();
        });
    // A selection that has no value yet counts as no day on the widget.
    m_widgetDay = container().read(widgetSelectionProvider).value.value_or(std::nullopt);
    m_dayListSubscription = container().listen(
        eventsProvider, [this](const auto&, const auto& next) { dayListChanged(next); });
    m_dayList = container().read(eventsProvider);
    rebuild();
}

EventDetailController::~EventDetailController() = default;

// QML sets the id after start has run, so this rebuild is the one that finds the day.
// clientIdChanged goes out before it, while the getters still describe the previous day.
void EventDetailController::setClientId(const QString& clientId) {
    const std::string id = clientId.toStdString();
    if (id == m_clientId) {
        return;
    }
    m_clientId = id;
    emit clientIdChanged();
    rebuild();
}

void EventDetailController::dayListChanged(const state::AsyncValue<DayList>& list) {
    m_dayList = list;
    rebuild();
}

// Clears what was derived before filling it again, so a day that has left the list or an id that
// matches nothing leaves no old text on the screen.
void EventDetailController::rebuild() {
    m_day.reset();
    m_category.reset();
    if (m_dayList.value) {
        const std::vector<Event>& days = **m_dayList.value;
        const auto found = std::find_if(days.begin(), days.end(), [this](const Event& day) {
            return day.clientId() == m_clientId;
        });
        if (found != days.end()) {
            m_day = *found;
        }
    }
    // An error wins even if a value is present. Without an error, Loading needs the value to be
    // absent, so a list that keeps its value while being read again stays Found or Missing.
    if (m_dayList.hasError()) {
        m_state = State::Failed;
    } else if (!m_dayList.value) {
        m_state = State::Loading;
    } else {
        m_state = m_day ? State::Found : State::Missing;
    }

    m_span = {};
    m_spanReadout = {};
    m_countLabel.clear();
    m_scheduleLabel.clear();
    m_note.clear();
    if (m_day) {
        const AppLocalizations& texts = ScreenController::texts();
        const CivilDate today = ScreenController::today();
        // The span comes first because the count label and the readout are both made from it.
        m_span = spanFor(*m_day, today);
        m_countLabel = QString::fromStdString(norva::countLabel(texts, *m_day, m_span));
        m_spanReadout = spanReadout(texts, *m_day, m_span);
        if (const auto schedule = anniversaryScheduleLabel(texts, *m_day, today)) {
            m_scheduleLabel = QString::fromStdString(*schedule);
        }
        m_note = trimmedNote(m_day->note());
        // An id that matches no category leaves m_category empty, just as a day without a category
        // does.
        if (const auto& categoryId = m_day->categoryClientId()) {
            const auto category = std::find_if(
                m_categories.begin(), m_categories.end(),
                [&](const Category& candidate) { return candidate.clientId() == *categoryId; });
            if (category != m_categories.end()) {
                m_category = *category;
            }
        }
    }
    // Emitted once, after the last field is set, so a handler never reads a new day with old
    // texts.
    emit changed();
}

QString EventDetailController::title() const {
    return m_day ? QString::fromStdString(m_day->title()) : QString();
}

// Without a day this is an empty object rather than an empty string, so it still parses as JSON.
QString EventDetailController::themeJson() const {
    return m_day ? QString::fromStdString(m_day->theme().dump()) : QStringLiteral("{}");
}

QString EventDetailController::shownCount() const {
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function.
    return QString::fromStdString(norva::shownCount(m_span.totalDays));
}

QVariantList EventDetailController::spanParts() const {
    QVariantList parts;
    for (const SpanReadoutPart& part : m_spanReadout.parts) {
        parts.append(QVariantMap{{QStringLiteral("number"), QString::fromStdString(part.number)},
                                 {QStringLiteral("unit"), QString::fromStdString(part.unit)}});
    }
    return parts;
}

QString EventDetailController::spanSpoken() const {
    return QString::fromStdString(m_spanReadout.spoken);
}

QString EventDetailController::kindText() const {
    if (!m_day) {
        return {};
    }
    const AppLocalizations& texts = ScreenController::texts();
    switch (m_day->type()) {
    case EventType::countdown:
        return QString::fromStdString(texts.pick("Countdown", "倒数日"));
    case EventType::countUp:
        return QString::fromStdString(texts.pick("Count-up", "正数日"));
    // Leaves the switch for the return below it, which gives every path a result.
    case EventType::anniversary:
        break;
    }
    return QString::fromStdString(texts.pick("Anniversary", "纪念日"));
}

QString EventDetailController::dateText() const {
    if (!m_day) {
        return {};
    }
    std::string text = m_day->targetDate().toIso();
    if (const auto& lunar = m_day->lunarDate()) {
        text += std::string(partSeparator) + lunarDateLabel(texts(), *lunar);
    }
    return QString::fromStdString(text);
}

// Empty also when the day names a category that the list does not hold.
QString EventDetailController::categoryId() const {
    return m_category ? QString::fromStdString(m_category->clientId()) : QString();
}

// A count-up day yields empty rules whatever reminder is stored with it, and remindersText then
// words those empty rules.
ReminderRules EventDetailController::shownReminderRules() const {
    if (!m_day || m_day->type() == EventType::countUp) {
        return {};
    }
    return readReminderRules(m_day->reminder());
}

QString EventDetailController::remindersText() const {
    if (!m_day) {
        return {};
    }
    return QString::fromStdString(
        reminderRulesText(shownReminderRules(), ScreenController::texts()));
}

QString EventDetailController::categoryName() const {
    return m_category ? QString::fromStdString(m_category->name()) : QString();
}

// The new list comes in through the subscription made in start, which runs rebuild.
void EventDetailController::reload() {
    container().invalidate(eventsProvider);
}

QCoro::QmlTask EventDetailController::sync() {
    return retrySync(container());
}

void EventDetailController::togglePin() {
    if (m_day) {
        succeeded(togglePinned(container(), *m_day), "Pinning the day");
    }
}

// Passing this as the context drops the message if the controller is gone by the time the action
// ends, which keeps the captured pointer valid whenever the callback runs.
void EventDetailController::showOnWidget() {
    if (!m_day) {
        return;
    }
    QCoro::connect(showOnWidgetAction(container(), *m_day, texts().isChinese()), this,
                   [this](const std::string& message) {
                       emit widgetMessage(QString::fromStdString(message));
                   });
}

void EventDetailController::openCategory() {
    if (!m_category) {
        return;
    }
    // The filter is set before the navigation, so the home screen already finds it when it opens.
    container().set(homeCategoryFilterProvider, m_category->clientId());
    container().read(routerProvider)->go("/");
}

void EventDetailController::deleteConfirmed() {
    // Goes by the id and not by m_day, so the deletion can start even when the list currently
    // shows no such day.
    if (!m_clientId.empty()) {
        succeeded(deleteDayAndLeave(container(), m_clientId), "Deleting the day");
    }
}

} // namespace norva
