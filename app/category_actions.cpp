/*
 * Finds categories by folded name and creates new ones. A creation writes to the repository first,
 * then drops the cached category list and refreshes the widget, so both reloads see the new row.
 */
#include "category_actions.h"

#include "data/secure_uuid_source.h"
#include "folded_text.h"
#include "providers.h"
#include "sync/clock.h"
#include "widget_services.h"
#include "widgets/bridge.h"

#include <QString>
#include <algorithm>

namespace norva {

namespace {

// Goes through QString so that Unicode white space is trimmed too: "  Work " becomes "Work", and a
// name of blanks alone becomes empty.
std::string trimmedName(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return text.trimmed().toStdString();
}

// The widget's day may show the category's name.
QCoro::Task<void> afterCategoryListChange(state::ProviderContainer& container) {
    container.invalidate(categoriesProvider);
    co_await refreshWidgetSelection(widgetServicesFrom(container));
}

} // namespace

std::optional<Category> findCategoryByName(const std::vector<Category>& categories,
                                           std::string_view name) {
    const QString key = foldedKey(name);
    // The first match in list order wins when several names fold to the same key.
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return foldedKey(c.name()) == key; });
    if (found == categories.end()) {
        return std::nullopt;
    }
    return *found;
}

// The name is taken by value so that the coroutine owns it across the await; the container is only
// referenced and must outlive the task.
QCoro::Task<Category> createCategory(state::ProviderContainer& container, std::string name,
                                     std::int64_t sortOrder) {
    SecureUuidSource uuids;
    Category created(CategoryFields{.clientId = uuids.newUuid(),
                                    .name = trimmedName(name),
                                    .sortOrder = sortOrder,
                                    .updatedAt = SystemClock().now(),
                                    .dirty = true});
    container.read(categoryRepositoryProvider)->upsert(created);
    co_await afterCategoryListChange(container);
    co_return created;
}

} // namespace norva
