/*
 * Feeds the home page: the tiles of the days, the category chips and filter, and the sync banner.
 * Changes to days, categories or filter are stored by their handlers and meet in rebuild(), which
 * picks the days to show, sets the list state, fills m_tiles and emits listChanged(). The banner
 * has its own path, from the sync controller through showSyncView() to syncChanged(). User actions
 * write to the container, and a new filter or list comes back through the subscriptions.
 */
#include "screens/home_screen.h"

#include "l10n/app_localizations.h"
#include "providers.h"
#include "qml/shell.h"
#include "screens/day_tile_actions.h"
#include "state/provider_container.h"
#include "sync/sync_status.h"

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

HomeScreenController::HomeScreenController(QObject* parent)
    : HomeScreenController(Shell::required().container(), Shell::required().texts(), parent) {
    Shell* shell = Shell::instance();
    // Connected once the other constructor is done, so showLanguage() finds a sync controller to
    // read.
    connect(shell, &Shell::languageChanged, this, [this, shell] { showLanguage(shell->texts()); });
}

HomeScreenController::HomeScreenController(state::ProviderContainer& container,
                                           const AppLocalizations& texts, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_texts(&texts) {
    // Read ahead of the categories, because categoriesChanged() below runs the first rebuild() and
    // that needs the stored filter.
    m_storedFilter = m_container.read(homeCategoryFilterProvider);
    m_filterSubscription = m_container.listen(
        homeCategoryFilterProvider,
        [this](const std::optional<std::string>&, const std::optional<std::string>& next) {
            m_storedFilter = next;
            rebuild();
        });
    m_categoriesSubscription = m_container.listen(
        categoriesProvider, [this](const auto&, const auto& next) { categoriesChanged(next); });
    categoriesChanged(m_container.read(categoriesProvider));
    m_selectionSubscription =
        m_container.listen(widgetSelectionProvider, [this](const auto&, const auto& next) {
            // A selection that is loading or failed leaves the earlier mark on the tiles.
            if (next.hasData()) {
                m_tiles.setWidgetDay(*next.value);
            }
        });
    if (const auto selection = m_container.read(widgetSelectionProvider); selection.hasData()) {
        m_tiles.setWidgetDay(*selection.value);
    }
    m_dayListSubscription = m_container.listen(
        eventsProvider, [this](const auto&, const auto& next) { dayListChanged(next); });
    dayListChanged(m_container.read(eventsProvider));

    m_syncControllerSubscription = m_container.listen(
        syncControllerProvider, [this](const auto&, const auto&) { followSyncController(); });
    followSyncController();
}

HomeScreenController::~HomeScreenController() = default;

// Texts are held by pointer, so the object passed in must outlive its use here. Both halves of the
// page contain text, hence the two refreshes.
void HomeScreenController::showLanguage(const AppLocalizations& texts) {
    m_texts = &texts;
    rebuild();
    showSyncView();
}

void HomeScreenController::dayListChanged(const state::AsyncValue<std::vector<Event>>& list) {
    // While the list reloads, the one before stays on screen.
    if (list.isLoading() && m_dayList.value) {
        return;
    }
    // Reached by new data, by errors and by a first load. With no earlier days to keep, loading is
    // stored too, so a retry after an error without data shows Loading again.
    m_dayList = list;
    rebuild();
}

// m_categories stays without a value until a list is known, and rebuild() relies on that: an
// unknown list must not make the stored filter look stale, whereas a known empty one does.
void HomeScreenController::categoriesChanged(const state::AsyncValue<std::vector<Category>>& list) {
    if (list.isLoading() && m_categories) {
        return;
    }
    m_categories = list.value;
    // A new map is built each time rather than changing the old one, since m_tiles was handed the
    // former pointer and may still be using it.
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

// Works with two filters: the stored one, as the provider has it, and the effective one, which is
// dropped when its category no longer exists. With filter "c1" and categories "c2" and "c3", all
// days are shown at once and the stored "c1" is cleared a moment later.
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
        // The id is captured by value for the comparison. Several rebuilds may queue several of
        // these calls; once the first has cleared the filter, the others find it different and do
        // nothing. The timer is bound to `this`, so none runs after the controller is destroyed.
        QTimer::singleShot(0, this, [this, stale = *m_storedFilter] {
            if (m_container.read(homeCategoryFilterProvider) == stale) {
                m_container.set(homeCategoryFilterProvider, std::nullopt);
            }
        });
    }

    std::vector<Event> shown;
    if (m_dayList.value) {
        if (m_effectiveFilter) {
            // Both sides are optionals and the filter has a value here, so a day without a
            // category never matches.
            std::copy_if(
                m_dayList.value->begin(), m_dayList.value->end(), std::back_inserter(shown),
                [&](const Event& day) { return day.categoryClientId() == m_effectiveFilter; });
        } else {
            shown = *m_dayList.value;
        }
    }
    // The order decides: an error wins over days kept with it, and an empty list wins over an
    // empty selection. Three days with none in the chosen category give EmptyCategory; no days at
    // all give Empty, filter or not.
    if (m_dayList.hasError()) {
        m_listState = ListState::Failed;
    } else if (!m_dayList.value) {
        m_listState = ListState::Loading;
    } else if (m_dayList.value->empty()) {
        m_listState = ListState::Empty;
    } else if (shown.empty()) {
        m_listState = ListState::EmptyCategory;
    } else {
        m_listState = ListState::Tiles;
    }
    // `shown` is moved away here, so the state above has to be settled first. Today is taken
    // afresh on each rebuild.
    m_tiles.show(std::move(shown), m_categoryNames, CivilDate::today(), *m_texts);
    emit listChanged();
}

// Runs again whenever the provider yields another controller, and moves the view subscription over
// to it. The banner is refreshed directly, as the new controller may already differ from the old
// without sending a change.
void HomeScreenController::followSyncController() {
    m_syncController = m_container.read(syncControllerProvider);
    m_syncViewSubscription =
        m_syncController->onChange([this](const SyncView&) { showSyncView(); });
    showSyncView();
}

void HomeScreenController::showSyncView() {
    SyncBanner banner = syncBannerFor(*m_texts, m_syncController->view());
    // Sync views can change without altering what is displayed; comparing the finished banner
    // spares the page needless updates.
    if (banner == m_banner) {
        return;
    }
    m_banner = std::move(banner);
    emit syncChanged();
}

// Gives the effective filter, so the chip of a vanished category is not reported as chosen even
// before the stored filter is cleared.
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
    return m_banner.status ? static_cast<int>(m_banner.status->tone) : 0;
}

bool HomeScreenController::statusTappable() const {
    return m_banner.status && m_banner.status->tappable;
}

QString HomeScreenController::lastSynced() const {
    return m_banner.lastSynced ? QString::fromStdString(*m_banner.lastSynced) : QString();
}

// An empty id means all days. Nothing is changed locally: the filter subscription stores the new
// value and rebuilds.
void HomeScreenController::chooseCategory(const QString& clientId) {
    m_container.set(homeCategoryFilterProvider,
                    clientId.isEmpty() ? std::nullopt
                                       : std::optional<std::string>(clientId.toStdString()));
}

void HomeScreenController::reload() {
    m_container.invalidate(eventsProvider);
}

QCoro::QmlTask HomeScreenController::retry() {
    return retrySync(m_container);
}

void HomeScreenController::togglePin(const QString& clientId) {
    togglePinOfTile(m_container, m_tiles, clientId);
}

void HomeScreenController::showOnWidget(const QString& clientId) {
    showTileOnWidget(m_container, m_tiles, clientId, m_texts->isChinese(), this,
                     [this](const QString& message) { emit widgetMessage(message); });
}

} // namespace norva
