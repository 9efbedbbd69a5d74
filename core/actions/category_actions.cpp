/*
 * Finds, creates, renames, deletes and reorders categories for the screens. Each change is first
 * written through the category repository, marked dirty with a fresh time, and only then are the
 * cached lists invalidated, so that they reload from what was saved. Create, rename and delete
 * also wait for the widget to follow, while a reorder ends with the category list alone.
 */
#include "actions/category_actions.h"

#include "data/secure_uuid_source.h"
#include "services/providers.h"
#include "sync/clock.h"
#include "text/folded_text.h"
#include "widgets/bridge.h"
#include "widgets/widget_services.h"

#include <QString>
#include <algorithm>

namespace norva {

namespace {

// Goes through QString so that Unicode white space is trimmed too, not just ASCII blanks. A name
// of blanks only comes out empty and is not refused here.
std::string trimmedName(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return text.trimmed().toStdString();
}

// The widget's day may show the category's name; the change ends once
// the widget has followed it.
QCoro::Task<void> afterCategoryListChange(state::ProviderContainer& container) {
    container.invalidate(categoriesProvider);
    co_await widgetFollowsChange(container);
}

} // namespace

// Compares folded keys, not the names themselves, and gives a copy of the first match in list
// order.
std::optional<Category> findCategoryByName(const std::vector<Category>& categories,
                                           std::string_view name) {
    const QString key = foldedKey(name);
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return foldedKey(c.name()) == key; });
    if (found == categories.end()) {
        return std::nullopt;
    }
    return *found;
}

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

QCoro::Task<void> renameCategory(state::ProviderContainer& container, Category category,
                                 std::string name) {
    const CategoryEdit edit{
        .name = std::move(name), .updatedAt = SystemClock().now(), .dirty = true};
    container.read(categoryRepositoryProvider)->upsert(category.edited(edit));
    co_await afterCategoryListChange(container);
}

QCoro::Task<void> deleteCategoryNow(state::ProviderContainer& container, std::string clientId) {
    container.read(categoryRepositoryProvider)->softDelete(clientId, SystemClock().now());
    // A filter left on the deleted category would keep the home screen narrowed to something no
    // longer in the list.
    if (container.read(homeCategoryFilterProvider) == clientId) {
        container.set(homeCategoryFilterProvider, std::nullopt);
    }
    container.invalidate(eventsProvider);
    co_await afterCategoryListChange(container);
}

void moveCategory(state::ProviderContainer& container, std::vector<Category> categories,
                  std::size_t from, std::size_t to) {
    if (from >= categories.size() || to >= categories.size() || from == to) {
        return;
    }
    const auto first = categories.begin();
    // Rotating shifts the categories in between by one place and keeps their order. With A, B, C,
    // D, moving 0 to 2 gives B, C, A, D, and moving 2 to 0 gives C, A, B, D.
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else {
        std::rotate(first + to, first + from, first + from + 1);
    }
    CategoryRepository* repository = container.read(categoryRepositoryProvider);
    const Instant now = SystemClock().now();
    for (std::size_t place = 0; place < categories.size(); ++place) {
        const auto sortOrder = static_cast<std::int64_t>(place);
        // Untouched places are not saved, so they cause no sync. If A to D were numbered 0 to 3
        // and A moved to 2, then B, C and A are saved as 0, 1 and 2, while D keeps 3.
        if (categories[place].sortOrder() != sortOrder) {
            CategoryFields fields = categories[place].fields();
            fields.sortOrder = sortOrder;
            fields.updatedAt = now;
            fields.dirty = true;
            repository->upsert(Category(std::move(fields)));
        }
    }
    container.invalidate(categoriesProvider);
}

} // namespace norva
