#pragma once

#include "domain/category.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The category actions the screens share. A repository failure ends an
// action before the reloads and reaches the caller.

// The category in `categories` whose name is the same as `name`: equal once
// both are trimmed and case folded. None when no category is.
std::optional<Category> findCategoryByName(const std::vector<Category>& categories,
                                           std::string_view name);

// Makes a category of `name` trimmed, with a new random id, updated now, at
// `sortOrder`; saves it (queued for sync), reloads the category list and
// refreshes the widget selection. Gives the category saved. Refusing a
// duplicate name is the caller's part.
QCoro::Task<Category> createCategory(state::ProviderContainer& container, std::string name,
                                     std::int64_t sortOrder);

} // namespace norva
