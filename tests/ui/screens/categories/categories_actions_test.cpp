/*
 * Tests how category names are compared and what creating a category leaves behind. The name cases
 * search a list of one category; the creation tests run the task to its end against the services
 * of a home screen fixture, then look at the stored row, the sync queue and the list provider.
 */
#include "actions/category_actions.h"
#include "services/providers.h"
#include "support/run_task.h"
#include "sync/clock.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <regex>

namespace norva {
namespace {

using testing::category;
using testing::runTask;

class CategoryActionsTest : public ::testing::Test {
protected:
    AppServices& app() { return services.app; }

    testing::HomeServices services;
};

struct NameCase {
    const char* stored;
    const char* asked;
    bool same;
};

// Kept apart from the fixture above because the name search needs a list but no services.
class SameCategoryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SameCategoryNameTest, NamesAreTheSameWhenEqualTrimmedAndFolded) {
    const std::vector<Category> categories{category(1, GetParam().stored)};
    EXPECT_EQ(findCategoryByName(categories, GetParam().asked).has_value(), GetParam().same)
        << GetParam().stored << " / " << GetParam().asked;
}

// The refused cases mark the limits: a blank inside the name counts, an accent makes another
// letter, and the start of a name is not a match.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameCategoryNameTest,
    ::testing::Values(NameCase{"Work", "work", true}, NameCase{"Work", "  WORK\t", true},
                      // Blanks of other scripts are blanks too.
                      NameCase{"工作", "\u3000工作 ", true}, NameCase{"Café", "CAFÉ", true},
                      NameCase{"Прага", "ПРАГА", true}, NameCase{"Ωμέγα", "ΩΜΈΓΑ", true},
                      NameCase{"ｗｏｒｋ", "ＷＯＲＫ", true}, NameCase{"Work", "Wo rk", false},
                      NameCase{"Cafe", "Café", false}, NameCase{"工作", "工", false}));

TEST_F(CategoryActionsTest, CreatingSavesATrimmedDirtyCategoryQueuedForSyncAndReloadsTheList) {
    app().categories().upsert(category(1, "Home", 0), false);
    // Loads the list while it holds one category, so the two found at the end show that creating
    // made the provider load again.
    ASSERT_EQ(runTask(app().container().future(categoriesProvider)).size(), 1u);

    const Category made = runTask(createCategory(app().container(), "  Travel \u3000", 1));

    // The shape of a random UUID: the third group starts with version 4 and the fourth with 8, 9,
    // a or b.
    EXPECT_TRUE(std::regex_match(
        made.clientId(), std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                    "[0-9a-f]{12}")))
        << made.clientId();
    const std::optional<Category> stored = app().categories().findByClientId(made.clientId());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name(), "Travel");
    EXPECT_EQ(stored->sortOrder(), 1);
    EXPECT_TRUE(stored->dirty());
    EXPECT_FALSE(stored->serverId().has_value());
    // The action stamps the row from the real clock, hence a tolerance instead of an exact time.
    EXPECT_LT(std::chrono::abs(stored->updatedAt() - SystemClock().now()), std::chrono::minutes(1));
    // The seeded category was saved with false and adds nothing to the queue, so the one mutation
    // is the new category's.
    EXPECT_EQ(app().syncStore().pendingMutations().size(), 1u);
    const std::vector<Category> listed = runTask(app().container().future(categoriesProvider));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].name(), "Travel");
}

TEST_F(CategoryActionsTest, TwoCreatedCategoriesGetDifferentIds) {
    const Category first = runTask(createCategory(app().container(), "A", 0));
    const Category second = runTask(createCategory(app().container(), "B", 1));
    EXPECT_NE(first.clientId(), second.clientId());
}

} // namespace
} // namespace norva
