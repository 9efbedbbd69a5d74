/*
 * Deletes a day or category and keeps a copy from just before, so that the delete can be taken
 * back for a short while. A delete reads the record and its widget or filter state, runs the
 * shared delete action, then makes the offer; undo takes the offer and writes the record back as a
 * new local change. There is one offer at a time, held with a deadline and a timer, and listeners
 * hear when it comes or goes.
 */
#include "actions/delete_undo.h"

#include "actions/category_actions.h"
#include "actions/event_actions.h"
#include "navigation/router.h"
#include "services/providers.h"
#include "widgets/bridge.h"
#include "widgets/widget_services.h"

#include <utility>

namespace norva {

namespace {

// The record as it was, live again and changed now. The server's id may
// have come with a push since the record was read: it is kept, or the
// server would take the record for a new one.
template <typename Record>
Record revived(const Record& deleted, const std::optional<Record>& stored, Instant now) {
    auto fields = deleted.fields();
    // Only the server's id is taken from the stored record; the other fields come from the copy
    // made before the delete. Without a stored id, the copy's own stays.
    if (stored && stored->serverId()) {
        fields.serverId = stored->serverId();
    }
    fields.deletedAt.reset();
    fields.updatedAt = now;
    fields.dirty = true;
    return Record(std::move(fields));
}

QCoro::Task<void> restoreDay(state::ProviderContainer& container, const DeletedDay& deleted,
                             Instant now) {
    EventRepository* days = container.read(eventRepositoryProvider);
    days->upsert(revived(deleted.day, days->findByClientId(deleted.day.clientId()), now));
    // The choice is made again only if the widget showed this day before and has since moved off
    // it. This comes after the upsert, so the day is live again when chosen.
    if (deleted.wasWidgetDay &&
        container.read(widgetPinStoreProvider)->selectedEventId() != deleted.day.clientId()) {
        container.read(widgetBridgeProvider)->chooseDay(deleted.day.clientId());
        container.invalidate(widgetSelectionProvider);
    }
    container.invalidate(eventsProvider);
    co_await widgetFollowsChange(container);
}

QCoro::Task<void> restoreCategory(state::ProviderContainer& container,
                                  const DeletedCategory& deleted, Instant now) {
    CategoryRepository* categories = container.read(categoryRepositoryProvider);
    categories->upsert(
        revived(deleted.category, categories->findByClientId(deleted.category.clientId()), now));
    if (deleted.wasHomeFilter) {
        container.set(homeCategoryFilterProvider, deleted.category.clientId());
    }
    // The days that kept their reference show the category again.
    container.invalidate(eventsProvider);
    container.invalidate(categoriesProvider);
    co_await widgetFollowsChange(container);
}

} // namespace

DeleteUndo::DeleteUndo(state::ProviderContainer& container, const Clock& clock,
                       std::chrono::milliseconds window)
    : m_container(container)
    , m_clock(clock)
    , m_window(window) {
    m_expiry.setSingleShot(true);
    QObject::connect(&m_expiry, &QTimer::timeout, [this] { withdraw(); });
}

QCoro::Task<void> DeleteUndo::deleteDay(std::string clientId) {
    // The record and the widget's choice must be read before the delete, which may change both. If
    // the delete throws, no offer is made.
    const std::optional<Event> stored =
        m_container.read(eventRepositoryProvider)->findByClientId(clientId);
    const bool wasWidgetDay =
        m_container.read(widgetPinStoreProvider)->selectedEventId() == clientId;
    co_await deleteDayNow(m_container, std::move(clientId));
    if (stored && stored->isLive()) {
        offer(DeletedDay{*stored, wasWidgetDay});
    }
}

QCoro::Task<void> DeleteUndo::deleteCategory(std::string clientId) {
    const std::optional<Category> stored =
        m_container.read(categoryRepositoryProvider)->findByClientId(clientId);
    // Has to be read first, because deleteCategoryNow clears the filter when it is this category.
    const bool wasHomeFilter = m_container.read(homeCategoryFilterProvider) == clientId;
    co_await deleteCategoryNow(m_container, std::move(clientId));
    if (stored && stored->isLive()) {
        offer(DeletedCategory{*stored, wasHomeFilter});
    }
}

std::optional<DeleteUndo::Kind> DeleteUndo::offered() const {
    // The deadline is checked besides the timer, which fires only once the event loop gets to it.
    // With a window of 6000 ms, an undo at exactly 6000 ms is already too late.
    if (!m_offer || m_clock.now() >= m_deadline) {
        return std::nullopt;
    }
    return std::holds_alternative<DeletedDay>(*m_offer) ? Kind::day : Kind::category;
}

QCoro::Task<bool> DeleteUndo::undo() {
    if (!offered()) {
        co_return false;
    }
    // The offer is taken out and withdrawn before the first wait. A second undo in the meantime
    // then finds nothing, and a new delete can make its own offer without this one clearing it.
    const std::variant<DeletedDay, DeletedCategory> deleted = std::move(*m_offer);
    withdraw();
    const Instant now = m_clock.now();
    if (const auto* day = std::get_if<DeletedDay>(&deleted)) {
        co_await restoreDay(m_container, *day, now);
    } else {
        co_await restoreCategory(m_container, std::get<DeletedCategory>(deleted), now);
    }
    co_return true;
}

void DeleteUndo::offer(std::variant<DeletedDay, DeletedCategory> deleted) {
    m_offer = std::move(deleted);
    m_deadline = m_clock.now() + m_window;
    // Starting a running timer restarts it, so a new offer gets its full window rather than the
    // rest of the last one's.
    m_expiry.start(m_window);
    m_listeners.notify();
}

void DeleteUndo::withdraw() {
    m_expiry.stop();
    // Listeners are told only if there was an offer to remove.
    if (m_offer) {
        m_offer.reset();
        m_listeners.notify();
    }
}

const state::Provider<std::shared_ptr<DeleteUndo>>
    deleteUndoProvider("deleteUndoProvider", [](state::Ref& ref) {
        // Static because DeleteUndo keeps only a reference to its clock, which must outlive it.
        static const SystemClock clock;
        return std::make_shared<DeleteUndo>(ref.container(), clock);
    });

QCoro::Task<void> deleteDayAndLeave(state::ProviderContainer& container, std::string clientId) {
    // Kept because clientId is moved into the delete, and the id is needed again afterwards.
    const std::string id = clientId;
    co_await container.read(deleteUndoProvider)->deleteDay(std::move(clientId));
    const std::shared_ptr<Router> router = container.read(routerProvider);
    // Asked after the delete has finished, so a user who has since gone to another page is not
    // sent home.
    if (router->current().eventId == id) {
        router->go("/");
    }
}

} // namespace norva
