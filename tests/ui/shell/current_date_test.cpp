/*
 * Drives CurrentDate with a clock the test can move and watches two results of check(): the
 * todayChanged signal, and eventsProvider being loaded again in the container they share.
 */
#include "days/civil_date.h"
#include "services/providers.h"
#include "shell/current_date.h"
#include "support/run_task.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace norva {
namespace {

TEST(CurrentDateTest, ANewDateHasTheDayListCountedAgainAndAnUnchangedOneDoesNot) {
    testing::HomeServices services;
    state::ProviderContainer& container = services.app.container();
    // Loaded before the listener is attached, so that the first load is not counted as a reload.
    testing::runTask(container.future(eventsProvider));
    CivilDate clock(2025, 1, 10);
    // The lambda holds clock by reference, so assigning to it below moves the date the next
    // check() reads.
    CurrentDate calendar(container, [&clock] { return clock; });
    QSignalSpy changes(&calendar, &CurrentDate::todayChanged);
    int reloads = 0;
    const Subscription listening =
        container.listen(eventsProvider, [&reloads](const auto&, const auto&) { ++reloads; });

    calendar.check();
    testing::runTask(container.future(eventsProvider));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(changes.count(), 0);

    clock = CivilDate(2025, 1, 11);
    calendar.check();
    testing::runTask(container.future(eventsProvider));
    EXPECT_GE(reloads, 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(calendar.todayText(), QStringLiteral("2025-01-11"));
    EXPECT_TRUE(calendar.today() == CivilDate(2025, 1, 11));
}

} // namespace
} // namespace norva
