#pragma once

#include "days/category.h"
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

// Saves a copy of the category under `name` as given, updated now (queued
// for sync), reloads the category list and refreshes the widget selection.
QCoro::Task<void> renameCategory(state::ProviderContainer& container, Category category,
                                 std::string name);

// Soft-deletes the category now; clears the home screen's filter when it is
// this category; reloads the category and day lists and refreshes the widget
// selection. The days keep their reference to it.
QCoro::Task<void> deleteCategoryNow(state::ProviderContainer& container, std::string clientId);

// Moves the category at `from` in `categories` (the user's order) to `to`
// and numbers the list again from 0: each category whose number changed is
// saved, updated now (queued for sync). Then reloads the category list.
// Indexes out of range do nothing.
void moveCategory(state::ProviderContainer& container, std::vector<Category> categories,
                  std::size_t from, std::size_t to);

} // namespace norva
