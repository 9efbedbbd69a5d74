/*
 * Shows the categories with the number of days in each, and carries out adding, renaming,
 * deleting, reordering and opening them. Two subscriptions, to the days and to the categories,
 * store what they receive and call rebuild(), which makes all the rows and the list's state anew.
 * The actions do not touch the rows themselves; those change when a subscription next reports.
 * Failures are logged or reported as false rather than thrown into QML.
 */
#include "screens/categories/categories_screen.h"

#include "actions/category_actions.h"
#include "actions/delete_undo.h"
#include "navigation/router.h"
#include "services/background_tasks.h"
#include "services/providers.h"
#include "shell/display_state.h"
#include "state/provider_container.h"
#include "text/folded_text.h"

#include <QVariantMap>
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

namespace norva {

namespace {

std::string trimmedUtf8(const QString& text) {
    return text.trimmed().toStdString();
}

} // namespace

CategoriesScreenController::CategoriesScreenController(const ScreenContext* context,
                                                       QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void CategoriesScreenController::start() {
    m_daysSubscription = container().listen(eventsProvider, [this](const auto&, const auto& next) {
        // A missing value becomes an empty vector, since rebuild() dereferences m_days without a
        // check. Until the days are there, the categories are listed with counts of 0.
        m_days = next.value.value_or(std::make_shared<const std::vector<Event>>());
        rebuild();
    });
    m_days = container()
                 .read(eventsProvider)
                 .value.value_or(std::make_shared<const std::vector<Event>>());
    m_categoriesSubscription =
        container().listen(categoriesProvider, [this](const auto&, const auto& next) {
            m_categories = next;
            rebuild();
        });
    // Both values are read before the first rebuild(), so the rows start from what the container
    // holds now instead of waiting for a change.
    m_categories = container().read(categoriesProvider);
    rebuild();
}

CategoriesScreenController::~CategoriesScreenController() = default;

void CategoriesScreenController::rebuild() {
    std::unordered_map<std::string, int> counts;
    for (const Event& day : *m_days) {
        // Days that are not live or have no category are left out: three live days and one that is
        // not, all in the same category, count as 3.
        if (day.isLive() && day.categoryClientId()) {
            ++counts[*day.categoryClientId()];
        }
    }
    // The rows follow the order of m_categories, so a row's index is also its category's index;
    // move() relies on this.
    m_rows.clear();
    for (const Category& category : m_categories.value.value_or(std::vector<Category>{})) {
        const auto count = counts.find(category.clientId());
        m_rows.append(QVariantMap{
            {"clientId", QString::fromStdString(category.clientId())},
            {"name", QString::fromStdString(category.name())},
            {"dayCount", count == counts.end() ? 0 : count->second},
            {"color", QString::fromStdString(category.color().value_or(std::string()))}});
    }
    // The error is tested first, so a failure shows as Failed even when a value is still held. The
    // state of the days plays no part.
    if (m_categories.hasError()) {
        m_listState = ListState::Failed;
    } else if (!m_categories.value) {
        m_listState = ListState::Loading;
    } else {
        m_listState = m_rows.isEmpty() ? ListState::Empty : ListState::Rows;
    }
    emit changed();
}

// The text is taken by value, so that the coroutine's frame owns it across the suspension. True
// means that a category of this name exists, whether it was just created or was there already; an
// empty name gives false.
QCoro::Task<bool> CategoriesScreenController::addCategory(QString text) {
    const std::string name = trimmedUtf8(text);
    if (name.empty()) {
        co_return false;
    }
    state::ProviderContainer& container = ScreenController::container();
    // Asked of the repository, so the check for an existing name does not depend on what the
    // screen has loaded.
    const std::vector<Category> listed = container.read(categoryRepositoryProvider)->list();
    if (!findCategoryByName(listed, name)) {
        co_await createCategory(container, name, static_cast<std::int64_t>(listed.size()));
    }
    co_return true;
}

QCoro::QmlTask CategoriesScreenController::add(const QString& text) {
    // The lambda captures nothing: it is a temporary that is gone once the coroutine first
    // suspends and returns, and captures would go with it. Parameters are copied into the
    // coroutine's frame and live on.
    return [](CategoriesScreenController* self, QString typed) -> QCoro::Task<bool> {
        try {
            co_return co_await self->addCategory(std::move(typed));
        } catch (const std::exception& error) {
            qWarning("Adding the category failed: %s", error.what());
            co_return false;
        }
    }(this, text);
}

QCoro::Task<void> CategoriesScreenController::renameCategory(QString clientId, QString chosen) {
    const std::string name = trimmedUtf8(chosen);
    if (name.empty()) {
        co_return;
    }
    state::ProviderContainer& container = ScreenController::container();
    const std::string id = clientId.toStdString();
    const std::vector<Category> listed = container.read(categoryRepositoryProvider)->list();
    // `own` points into `listed`, which stays in the coroutine's frame until the save below has
    // ended.
    const auto own = std::find_if(listed.begin(), listed.end(),
                                  [&](const Category& c) { return c.clientId() == id; });
    // Compared exactly, not by folded key, so a new spelling of the same name still goes through.
    if (own == listed.end() || own->name() == name) {
        co_return;
    }
    const QString key = foldedKey(name);
    // The category itself is skipped, or its own folded key would block such a respelling. A name
    // that another category has ends the action without a message.
    if (std::any_of(listed.begin(), listed.end(), [&](const Category& c) {
            return c.clientId() != id && foldedKey(c.name()) == key;
        })) {
        co_return;
    }
    // The qualifier is needed because the member function of the same name hides the free one.
    co_await norva::renameCategory(container, *own, name);
}

void CategoriesScreenController::rename(const QString& clientId, const QString& chosen) {
    // A failed save ends the action before its reloads; the screen stays as
    // it was.
    startInBackground(renameCategory(clientId, chosen), "Renaming the category");
}

QCoro::Task<void> CategoriesScreenController::deleteCategory(QString clientId) {
    co_await container().read(deleteUndoProvider)->deleteCategory(clientId.toStdString());
}

void CategoriesScreenController::remove(const QString& clientId) {
    // Returns without waiting for the deletion; the text names the action for the background task.
    startInBackground(deleteCategory(clientId), "Deleting the category");
}

void CategoriesScreenController::move(int from, int to) {
    // Negative indices are turned away before the casts, where -1 would become the largest
    // std::size_t. Without a loaded list there is nothing for the indices to refer to.
    if (!m_categories.value || from < 0 || to < 0) {
        return;
    }
    try {
        moveCategory(container(), *m_categories.value, static_cast<std::size_t>(from),
                     static_cast<std::size_t>(to));
    } catch (const std::exception& error) {
        qWarning("Moving the category failed: %s", error.what());
    }
}

void CategoriesScreenController::open(const QString& clientId) {
    // The filter is set before the navigation, so it is already in place when the router goes to
    // "/".
    container().set(homeCategoryFilterProvider, clientId.toStdString());
    container().read(routerProvider)->go("/");
}

void CategoriesScreenController::reload() {
    // m_categories is left alone here; the rows change when the listener set up in start() next
    // runs.
    container().invalidate(categoriesProvider);
}

QCoro::QmlTask CategoriesScreenController::retry() {
    return retrySync(container());
}

} // namespace norva
