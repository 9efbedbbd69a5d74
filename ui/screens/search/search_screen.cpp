/*
 * Keeps the search results in step with the shared query, the day list and the categories. A
 * change of either list runs index(), which builds the folded search texts and goes on to
 * showMatches(); a new query or language runs showMatches() alone. That one turns matching
 * positions into days, chooses the list state and fills the result model. The positions mean
 * something only for the list that was indexed, so m_dayList and m_search have to change together.
 */
#include "screens/search/search_screen.h"

#include "l10n/app_localizations.h"
#include "screens/common/day_tile_actions.h"
#include "services/providers.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"

#include <utility>

namespace norva {

SearchScreenController::SearchScreenController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void SearchScreenController::start() {
    connect(&context().language, &ShownLanguage::changed, this,
            &SearchScreenController::showMatches);
    // The query and both lists are stored directly, without their handlers, so that the single
    // index() at the end does the work once.
    m_query = QString::fromStdString(container().read(searchQueryProvider));
    m_querySubscription = container().listen(searchQueryProvider,
                                             [this](const std::string&, const std::string& next) {
                                                 // Stored before the signal, so that a binding
                                                 // reading the property gets the new text.
                                                 m_query = QString::fromStdString(next);
                                                 emit queryChanged();
                                                 showMatches();
                                             });
    m_selectionSubscription =
        container().listen(widgetSelectionProvider, [this](const auto&, const auto& next) {
            if (next.hasData()) {
                m_results.tiles().setWidgetDay(*next.value);
            }
        });
    if (const auto selection = container().read(widgetSelectionProvider); selection.hasData()) {
        m_results.tiles().setWidgetDay(*selection.value);
    }
    m_categoriesSubscription = container().listen(
        categoriesProvider, [this](const auto&, const auto& next) { categoriesChanged(next); });
    m_categories = container().read(categoriesProvider).value.value_or(std::vector<Category>{});
    m_dayListSubscription = container().listen(
        eventsProvider, [this](const auto&, const auto& next) { dayListChanged(next); });
    m_dayList = container().read(eventsProvider);
    index();
}

SearchScreenController::~SearchScreenController() = default;

void SearchScreenController::setQuery(const QString& query) {
    // A text field bound to the query may write back what it was just given; the comparison ends
    // that round. m_query itself is set by the subscription.
    if (query != m_query) {
        container().set(searchQueryProvider, query.toStdString());
    }
}

void SearchScreenController::setMarkColour(const QString& colour) {
    if (colour == m_markColour) {
        return;
    }
    m_markColour = colour;
    m_results.setMarkColour(colour);
    emit markColourChanged();
}

void SearchScreenController::dayListChanged(const state::AsyncValue<DayList>& list) {
    // Loading states are stored too: one without a value clears the results and shows Loading.
    m_dayList = list;
    index();
}

void SearchScreenController::categoriesChanged(
    const state::AsyncValue<std::vector<Category>>& list) {
    // Empty while it has no value, also while it reloads from nothing.
    m_categories = list.value.value_or(std::vector<Category>{});
    index();
}

void SearchScreenController::index() {
    auto names = std::make_shared<CategoryNames>();
    for (const Category& category : m_categories) {
        names->emplace(category.clientId(), category.name());
    }
    m_categoryNames = std::move(names);
    // The first star reaches the shared list, the second the days in it. Without a list the search
    // is left with no days, so no position can point into an old one.
    m_search = m_dayList.value ? DaySearch(**m_dayList.value, *m_categoryNames) : DaySearch();
    showMatches();
}

void SearchScreenController::showMatches() {
    // A query of spaces alone is trimmed to an empty needle, which matches each day, so the screen
    // then shows the whole list.
    const QString needle = DaySearch::needleOf(m_query);
    auto shown = std::make_shared<std::vector<Event>>();
    if (m_dayList.value) {
        const std::vector<Event>& days = **m_dayList.value;
        for (const std::size_t place : m_search.matching(needle)) {
            shown->push_back(days[place]);
        }
    }
    // An error comes before the rest, even when a list is still held. NoDays means that the list
    // itself is empty, NoMatch that it has days but the query finds none.
    if (m_dayList.hasError()) {
        m_listState = ListState::Failed;
    } else if (!m_dayList.value) {
        m_listState = ListState::Loading;
    } else if ((*m_dayList.value)->empty()) {
        m_listState = ListState::NoDays;
    } else {
        m_listState = shown->empty() ? ListState::NoMatch : ListState::Results;
    }
    // The same needle that found the days also marks them. The call follows the state choice
    // because it moves shown away.
    m_results.show(std::move(shown), m_categoryNames, today(), texts(), needle);
    emit resultsChanged();
}

void SearchScreenController::reload() {
    container().invalidate(eventsProvider);
}

QCoro::QmlTask SearchScreenController::retry() {
    return retrySync(container());
}

void SearchScreenController::togglePin(const QString& clientId) {
    // Actions get the tile model inside the results, the one that was also told the widget's day.
    togglePinOfTile(container(), m_results.tiles(), clientId);
}

void SearchScreenController::showOnWidget(const QString& clientId) {
    showTileOnWidget(container(), m_results.tiles(), clientId, texts().isChinese(), this,
                     [this](const QString& message) { emit widgetMessage(message); });
}

} // namespace norva
