/*
 * Finds one day by its client id in the events list and turns it into the texts and values a QML
 * page binds to. Container subscriptions keep copies of the days, the categories and the widget
 * selection; a change to one of them, to the client id, the language or the date ends in
 * rebuild(), which derives everything again and emits changed(). The getters format what rebuild()
 * left behind. Actions go the other way: they write to the container or start a coroutine, whose
 * outcome comes back through a signal, a route change or the log.
 */
#include "screens/event_detail_screen.h"

#include "domain/event_span.h"
#include "event_actions.h"
#include "l10n/app_localizations.h"
#include "providers.h"
#include "qml/calendar.h"
#include "qml/shell.h"
#include "router.h"
#include "sync/sync_status.h"
#include "widget_services.h"

#include <QPointer>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>

namespace norva {

namespace {

// Whether the action went through. Its failure reaches no one on the
// screen, so the log tells it.
QCoro::Task<bool> succeeded(QCoro::Task<void> action, const char* what) {
    // QCoro tasks start at once and run on when their handle is dropped, so togglePin() can ignore
    // the result. `what` is kept as a bare pointer while the action is suspended, so pass a string
    // literal.
    try {
        co_await std::move(action);
    } catch (const std::exception& error) {
        qWarning("%s failed: %s", what, error.what());
        co_return false;
    }
    co_return true;
}

// A missing note and one of blanks alone both come out empty, so the page has a single case to
// check.
QString trimmedNote(const std::optional<std::string>& note) {
    return note ? QString::fromStdString(*note).trimmed() : QString();
}

} // namespace

// Texts and today are passed as functions, not values, so each rebuild() asks for the current
// ones. The signals connected below then only have to trigger a rebuild.
EventDetailController::EventDetailController(QObject* parent)
    : EventDetailController(
          Shell::required().container(),
          []() -> const AppLocalizations& { return Shell::required().texts(); },
          &Calendar::currentToday, parent) {
    connect(&Shell::required(), &Shell::languageChanged, this, &EventDetailController::rebuild);
    if (Calendar* calendar = Calendar::instance()) {
        connect(calendar, &Calendar::todayChanged, this, &EventDetailController::rebuild);
    }
}

// Takes its sources from outside and needs no Shell. Each provider is listened to and then read
// once for the starting value; the single rebuild() at the end runs when all three copies are
// filled.
EventDetailController::EventDetailController(state::ProviderContainer& container, TextsSource texts,
                                             TodaySource today, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_texts(std::move(texts))
    , m_today(std::move(today)) {
    m_categoriesSubscription =
        m_container.listen(categoriesProvider, [this](const auto&, const auto& next) {
            m_categories = next.value.value_or(std::vector<Category>{});
            rebuild();
        });
    m_categories = m_container.read(categoriesProvider).value.value_or(std::vector<Category>{});
    m_selectionSubscription =
        m_container.listen(widgetSelectionProvider, [this](const auto&, const auto& next) {
            // While it is read again, the day shown stays marked.
            if (next.value) {
                m_widgetDay = *next.value;
            }
            rebuild();
        });
    // The value is an optional inside an optional: the outer one tells whether the selection has
    // been read, the inner one whether a day is chosen. value_or flattens "not read yet" to "no
    // day".
    m_widgetDay = m_container.read(widgetSelectionProvider).value.value_or(std::nullopt);
    m_dayListSubscription = m_container.listen(
        eventsProvider, [this](const auto&, const auto& next) { dayListChanged(next); });
    m_dayList = m_container.read(eventsProvider);
    rebuild();
}

EventDetailController::~EventDetailController() = default;

void EventDetailController::setClientId(const QString& clientId) {
    const std::string id = clientId.toStdString();
    if (id == m_clientId) {
        return;
    }
    m_clientId = id;
    // Sent before the day is looked up again; handlers that need the new day wait for changed(),
    // which rebuild() emits.
    emit clientIdChanged();
    rebuild();
}

void EventDetailController::dayListChanged(const state::AsyncValue<std::vector<Event>>& list) {
    m_dayList = list;
    rebuild();
}

// Starts from nothing each time, so a day that has left the list leaves no old label, note or
// category on the page.
void EventDetailController::rebuild() {
    m_day.reset();
    m_category.reset();
    if (m_dayList.value) {
        const auto& days = *m_dayList.value;
        const auto found = std::find_if(days.begin(), days.end(), [this](const Event& day) {
            return day.clientId() == m_clientId;
        });
        if (found != days.end()) {
            m_day = *found;
        }
    }
    // The error is tested first: a list holding both an error and earlier days reads as Failed,
    // while m_day is still filled from those days. Missing needs a list that did load and lacks
    // the id.
    if (m_dayList.hasError()) {
        m_state = State::Failed;
    } else if (!m_dayList.value) {
        m_state = State::Loading;
    } else {
        m_state = m_day ? State::Found : State::Missing;
    }

    m_span = {};
    m_countLabel.clear();
    m_scheduleLabel.clear();
    m_note.clear();
    if (m_day) {
        const AppLocalizations& texts = m_texts();
        const CivilDate today = m_today();
        m_span = spanFor(*m_day, today);
        m_countLabel = QString::fromStdString(norva::countLabel(texts, *m_day, m_span));
        if (const auto schedule = anniversaryScheduleLabel(texts, *m_day, today)) {
            m_scheduleLabel = QString::fromStdString(*schedule);
        }
        m_note = trimmedNote(m_day->note());
        // An id that is not among the known categories leaves m_category empty, so the page shows
        // no category and openCategory() does nothing.
        if (const auto& categoryId = m_day->categoryClientId()) {
            const auto category = std::find_if(
                m_categories.begin(), m_categories.end(),
                [&](const Category& candidate) { return candidate.clientId() == *categoryId; });
            if (category != m_categories.end()) {
                m_category = *category;
            }
        }
    }
    emit changed();
}

QString EventDetailController::title() const {
    return m_day ? QString::fromStdString(m_day->title()) : QString();
}

// Without a day this is an empty JSON object, not an empty string, so that a parser on the QML
// side still gets valid input.
QString EventDetailController::themeJson() const {
    return m_day ? QString::fromStdString(m_day->theme().dump()) : QStringLiteral("{}");
}

QString EventDetailController::kindText() const {
    if (!m_day) {
        return {};
    }
    const AppLocalizations& texts = m_texts();
    switch (m_day->type()) {
    case EventType::countdown:
        return QString::fromStdString(texts.pick("Countdown", "倒数日"));
    case EventType::countUp:
        return QString::fromStdString(texts.pick("Count-up", "正数日"));
    case EventType::anniversary:
        break;
    }
    return QString::fromStdString(texts.pick("Anniversary", "纪念日"));
}

QString EventDetailController::dateText() const {
    return m_day ? QString::fromStdString(m_day->targetDate().toIso()) : QString();
}

QString EventDetailController::categoryId() const {
    return m_category ? QString::fromStdString(m_category->clientId()) : QString();
}

QString EventDetailController::categoryName() const {
    return m_category ? QString::fromStdString(m_category->name()) : QString();
}

// Only marks the list as outdated; the fresh one arrives through the events subscription and
// dayListChanged().
void EventDetailController::reload() {
    m_container.invalidate(eventsProvider);
}

QCoro::QmlTask EventDetailController::sync() {
    return retrySync(m_container);
}

void EventDetailController::togglePin() {
    if (m_day) {
        succeeded(togglePinned(m_container, *m_day), "Pinning the day");
    }
}

void EventDetailController::showOnWidget() {
    if (!m_day) {
        return;
    }
    QCoro::connect(showOnWidgetAction(m_container, *m_day, m_texts().isChinese()), this,
                   [this](const std::string& message) {
                       emit widgetMessage(QString::fromStdString(message));
                   });
}

// Uses the category found by rebuild(), not the raw id of the day, so the home page is never
// filtered by an id missing from the known categories. The filter is set before the route changes,
// so it is in place when the home page opens.
void EventDetailController::openCategory() {
    if (!m_category) {
        return;
    }
    m_container.set(homeCategoryFilterProvider, m_category->clientId());
    m_container.read(routerProvider)->go("/");
}

// Deleting takes time, and the user may have moved to another page or day by then; only a route
// still on this day may be sent home.
bool EventDetailController::showsThisDay() const {
    const RoutePage& page = m_container.read(routerProvider)->current();
    return page.screen == Screen::eventDetail && page.eventId == m_clientId;
}

// Works from the id, not from m_day, so it does not depend on the list being loaded. On failure
// the page stays where it is and the log has the reason. With `this` as context, the callback is
// dropped if the controller is gone first.
void EventDetailController::deleteConfirmed() {
    if (m_clientId.empty()) {
        return;
    }
    QCoro::connect(succeeded(deleteDayNow(m_container, m_clientId), "Deleting the day"), this,
                   [this](bool deleted) {
                       if (deleted && showsThisDay()) {
                           m_container.read(routerProvider)->go("/");
                       }
                   });
}

} // namespace norva
