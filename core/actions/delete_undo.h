#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/instant.h"
#include "days/subscription.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "sync/clock.h"

#include <QCoroTask>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace norva {

// A day as it was just before its delete, and whether the widget showed it.
struct DeletedDay {
    Event day;
    bool wasWidgetDay = false;
};

// A category as it was just before its delete, and whether the home screen
// was narrowed to it.
struct DeletedCategory {
    Category category;
    bool wasHomeFilter = false;
};

// The last delete, offered for undo for a few seconds. A new delete takes
// the place of the one before, which then stays. Putting a record back is
// an ordinary local change, saved updated now and queued for sync, so a
// delete that already reached the server is taken back there too.
class DeleteUndo {
public:
    enum class Kind { day, category };

    static constexpr std::chrono::milliseconds defaultWindow{6000};

    DeleteUndo(state::ProviderContainer& container, const Clock& clock,
               std::chrono::milliseconds window = defaultWindow);
    DeleteUndo(const DeleteUndo&) = delete;
    DeleteUndo& operator=(const DeleteUndo&) = delete;

    // Deletes as deleteDayNow and deleteCategoryNow do and offers the
    // undo; an id that is not live deletes and offers nothing.
    QCoro::Task<void> deleteDay(std::string clientId);
    QCoro::Task<void> deleteCategory(std::string clientId);

    // What can be undone as of now; none once the window has passed.
    std::optional<Kind> offered() const;

    // Puts back what the offered delete took away: every field as it was,
    // the widget's choice or the home screen's filter, and so its place in
    // the lists. False when nothing is offered any more.
    QCoro::Task<bool> undo();

    // Told when an undo is offered, taken or withdrawn.
    [[nodiscard]] Subscription onChange(std::function<void()> listener) {
        return m_listeners.add(std::move(listener));
    }

private:
    void offer(std::variant<DeletedDay, DeletedCategory> deleted);
    void withdraw();

    state::ProviderContainer& m_container;
    const Clock& m_clock;
    std::chrono::milliseconds m_window;
    std::optional<std::variant<DeletedDay, DeletedCategory>> m_offer;
    Instant m_deadline{};
    QTimer m_expiry;
    Listeners<> m_listeners;
};

// The app's one undo of a delete.
extern const state::Provider<std::shared_ptr<DeleteUndo>> deleteUndoProvider;

// Deletes the day with its undo offered and, when the shown page is about
// that day (its detail or its form), goes home.
QCoro::Task<void> deleteDayAndLeave(state::ProviderContainer& container, std::string clientId);

} // namespace norva
