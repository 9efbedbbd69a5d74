/*
 * Gathers the day list, the categories, the stored filter, the widget's day and the sync view into
 * what the home screen shows. Each source has a subscription made in start(), and its handler
 * stores the new value before the display is worked out again. List changes go through rebuild(),
 * which picks the days, sets the list state, fills the tiles and emits listChanged. Sync changes
 * go through showSyncView(), which emits syncChanged. User choices take the way round:
 * chooseCategory and reload act on the providers, and the result comes back through the
 * subscriptions.
 */
#include "screens/home/home_screen.h"

#include "l10n/app_localizations.h"
#include "screens/common/day_tile_actions.h"
#include "services/providers.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"
#include "sync/sync_status.h"
#include "widgets/bridge.h"
#include "widgets/widget_services.h"

#include <QCoroTask>
#include <QTimer>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace norva {

namespace {

QString textOf(const std::optional<SyncNotice>& notice) {
    return notice ? QString::fromStdString(notice->message) : QString();
}

} // namespace

HomeScreenController::HomeScreenController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    // Called from this constructor and not the base's, where a virtual call would not yet reach
    // this class's start() and the members would not exist.
    startWhenGiven();
}

void HomeScreenController::start() {
    connect(&context().language, &ShownLanguage::changed, this,
            &HomeScreenController::showLanguage);
    // The filter is read before the lists, so that the first rebuild() already applies it.
    m_storedFilter = container().read(homeCategoryFilterProvider);
    m_filterSubscription = container().listen(
        homeCategoryFilterProvider,
        [this](const std::optional<std::string>&, const std::optional<std::string>& next) {
            m_storedFilter = next;
            rebuild();
        });
    m_categoriesSubscription = container().listen(
        categoriesProvider, [this](const auto&, const auto& next) { categoriesChanged(next); });
    // Goes before the day list, so that the tiles have their category names when the days arrive.
    categoriesChanged(container().read(categoriesProvider));
    m_selectionSubscription =
        container().listen(widgetSelectionProvider, [this](const auto&, const auto& next) {
            // While the selection has no data, the tiles keep the widget day they had.
            if (next.hasData()) {
                m_tiles.setWidgetDay(*next.value);
            }
        });
    if (const auto selection = container().read(widgetSelectionProvider); selection.hasData()) {
        m_tiles.setWidgetDay(*selection.value);
    }
    m_dayListSubscription = container().listen(
        eventsProvider, [this](const auto&, const auto& next) { dayListChanged(next); });
    dayListChanged(container().read(eventsProvider));

    m_syncControllerSubscription = container().listen(
        syncControllerProvider, [this](const auto&, const auto&) { followSyncController(); });
    followSyncController();
}

HomeScreenController::~HomeScreenController() = default;

void HomeScreenController::showLanguage() {
    // The tiles and the banner both hold finished texts, so each has to be made again in the new
    // language.
    rebuild();
    showSyncView();
}

void HomeScreenController::dayListChanged(const state::AsyncValue<DayList>& list) {
    // While the list reloads, the one before stays on screen.
    if (list.isLoading() && m_dayList.value) {
        return;
    }
    m_dayList = list;
    rebuild();
}

void HomeScreenController::categoriesChanged(const state::AsyncValue<std::vector<Category>>& list) {
    // A reload keeps the chips and names in place. On the first call m_categories is still unset,
    // so the call goes through even while loading, and m_categoryNames is set before any rebuild()
    // from here.
    if (list.isLoading() && m_categories) {
        return;
    }
    // Without a value this becomes unset, not an empty list. The difference matters in rebuild():
    // an unset list cannot show that the filter's category is gone, so the filter stays.
    m_categories = list.value;
    // A new map is made and not the old one changed, because the tiles were handed the old one as
    // shared data.
    auto names = std::make_shared<CategoryNames>();
    m_categoryChips.clear();
    for (const Category& category : m_categories.value_or(std::vector<Category>{})) {
        names->emplace(category.clientId(), category.name());
        m_categoryChips.append(
            QVariantMap{{"clientId", QString::fromStdString(category.clientId())},
                        {"name", QString::fromStdString(category.name())}});
    }
    m_categoryNames = std::move(names);
    rebuild();
}

void HomeScreenController::rebuild() {
    m_effectiveFilter = m_storedFilter;
    if (m_storedFilter && m_categories &&
        std::none_of(m_categories->begin(), m_categories->end(), [&](const Category& category) {
            return category.clientId() == *m_storedFilter;
        })) {
        // The category went (deleted here or on another device): show all
        // days now, and forget the filter once this frame is out, unless it
        // was changed in the meantime.
        m_effectiveFilter.reset();
        // Writing the provider here could run the filter's listener, and so rebuild(), inside this
        // rebuild(). With this as the context object, the timer's call is dropped if the
        // controller goes first. Should several rebuilds queue it, the later calls find the filter
        // already cleared and do nothing.
        QTimer::singleShot(0, this, [this, stale = *m_storedFilter] {
            if (container().read(homeCategoryFilterProvider) == stale) {
                container().set(homeCategoryFilterProvider, std::nullopt);
            }
        });
    }

    // All days share the provider's list; a category's days are a list of
    // their own.
    DayList shown = m_dayList.value.value_or(std::make_shared<const std::vector<Event>>());
    if (m_effectiveFilter) {
        auto inCategory = std::make_shared<std::vector<Event>>();
        // The filter is set here, so a day without a category never equals it.
        std::copy_if(shown->begin(), shown->end(), std::back_inserter(*inCategory),
                     [&](const Event& day) { return day.categoryClientId() == m_effectiveFilter; });
        shown = std::move(inCategory);
    }
    // The order decides: an error wins even over a list that is still held, and the whole list is
    // tested before the filtered one. Five days with none in the chosen category give
    // EmptyCategory; no days at all give Empty, whatever the filter.
    if (m_dayList.hasError()) {
        m_listState = ListState::Failed;
    } else if (!m_dayList.value) {
        m_listState = ListState::Loading;
    } else if ((*m_dayList.value)->empty()) {
        m_listState = ListState::Empty;
    } else if (shown->empty()) {
        m_listState = ListState::EmptyCategory;
    } else {
        m_listState = ListState::Tiles;
    }
    // Comes after the state is chosen, since shown is moved away, and before the signal, so that
    // whoever hears it finds tiles and state in step.
    m_tiles.show(std::move(shown), m_categoryNames, today(), texts());
    emit listChanged();
}

void HomeScreenController::followSyncController() {
    // The provider may hand out another controller, so the view subscription is made anew on the
    // current one. The call at the end takes over the view it already has, without waiting for a
    // change.
    m_syncController = container().read(syncControllerProvider);
    m_syncViewSubscription =
        m_syncController->onChange([this](const SyncView&) { showSyncView(); });
    showSyncView();
}

void HomeScreenController::showSyncView() {
    SyncBanner banner = syncBannerFor(texts(), m_syncController->view());
    // Sync views can change without changing the banner; then nothing is emitted and the bindings
    // are not read again.
    if (banner == m_banner) {
        return;
    }
    m_banner = std::move(banner);
    emit syncChanged();
}

QString HomeScreenController::filter() const {
    return m_effectiveFilter ? QString::fromStdString(*m_effectiveFilter) : QString();
}

QString HomeScreenController::clockWarning() const {
    return textOf(m_banner.clockWarning);
}

bool HomeScreenController::clockWarningTappable() const {
    return m_banner.clockWarning && m_banner.clockWarning->tappable;
}

QString HomeScreenController::statusNotice() const {
    return textOf(m_banner.status);
}

int HomeScreenController::statusTone() const {
    // 0 is a mere filler when there is no status; statusNotice is empty then.
    return m_banner.status ? static_cast<int>(m_banner.status->tone) : 0;
}

bool HomeScreenController::statusTappable() const {
    return m_banner.status && m_banner.status->tappable;
}

QString HomeScreenController::lastSynced() const {
    return m_banner.lastSynced ? QString::fromStdString(*m_banner.lastSynced) : QString();
}

void HomeScreenController::chooseCategory(const QString& clientId) {
    // m_storedFilter is left alone here: the subscription sets it and rebuilds.
    container().set(homeCategoryFilterProvider,
                    clientId.isEmpty() ? std::nullopt
                                       : std::optional<std::string>(clientId.toStdString()));
}

void HomeScreenController::reload() {
    // The new list arrives through dayListChanged, which leaves the old tiles up while it loads.
    container().invalidate(eventsProvider);
}

QCoro::QmlTask HomeScreenController::retry() {
    return retrySync(container());
}

void HomeScreenController::togglePin(const QString& clientId) {
    togglePinOfTile(container(), m_tiles, clientId);
}

void HomeScreenController::showOnWidget(const QString& clientId) {
    showTileOnWidget(container(), m_tiles, clientId, texts().isChinese(), this,
                     [this](const QString& message) { emit widgetMessage(message); });
}

} // namespace norva
