/*
 * Shows the app's day list to QML as a list model. The model listens to eventsProvider through the
 * shell's container, and each change makes show() copy the days and take over the loading and
 * error state. retry() only invalidates the provider; the new result comes back through the same
 * listener.
 */
#include "qml/day_list_model.h"

#include "domain/event_span.h"
#include "l10n/app_localizations.h"
#include "providers.h"
#include "qml/shell.h"

namespace norva {

DayListModel::DayListModel(QObject* parent)
    : QAbstractListModel(parent) {
    // Without a shell the model stays empty and goes on reporting that it loads.
    if (Shell* shell = Shell::instance()) {
        m_list = shell->container().listen(
            eventsProvider, [this](const state::AsyncValue<std::vector<Event>>&,
                                   const state::AsyncValue<std::vector<Event>>&) { show(); });
        // Takes over the present state at once, without waiting for a change.
        show();
        // The counts are worded in the shown language.
        connect(shell, &Shell::languageChanged, this, [this] {
            // With no rows the last index would be -1, which is not a valid range to announce.
            if (!m_days.empty()) {
                emit dataChanged(index(0), index(rowCount() - 1), {CountLabelRole});
            }
        });
    }
}

DayListModel::~DayListModel() = default;

void DayListModel::show() {
    const auto& list = Shell::instance()->container().read(eventsProvider);
    beginResetModel();
    // Days that are present are shown even while the list loads or has failed; without a value the
    // model has no rows.
    m_days = list.value.value_or(std::vector<Event>{});
    endResetModel();
    m_loading = list.isLoading();
    m_failed = list.hasError();
    m_errorMessage = m_failed ? QString::fromStdString(list.errorMessage()) : QString();
    // Sent after the three fields are set, so a binding that reads them together sees one
    // consistent state.
    emit stateChanged();
}

void DayListModel::retry() {
    if (Shell* shell = Shell::instance()) {
        shell->container().invalidate(eventsProvider);
    }
}

int DayListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root index has children, as Qt expects of a list model.
    return parent.isValid() ? 0 : static_cast<int>(m_days.size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Event& day = m_days[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ClientIdRole:
        return QString::fromStdString(day.clientId());
    case TitleRole:
        return QString::fromStdString(day.title());
    case CountLabelRole: {
        // Stands in for the shell's texts when there is no shell, and is built once, on the first
        // count read.
        static const AppLocalizationsEn english;
        const AppLocalizations& texts = Shell::instance() ? Shell::instance()->texts() : english;
        return QString::fromStdString(countLabel(texts, day, spanFor(day, CivilDate::today())));
    }
    case PinnedRole:
        return day.pinned();
    default:
        return {};
    }
}

// These are the names QML delegates use, so renaming one here means changing the delegates as
// well.
QHash<int, QByteArray> DayListModel::roleNames() const {
    return {{ClientIdRole, "clientId"},
            {TitleRole, "title"},
            {CountLabelRole, "countLabel"},
            {PinnedRole, "pinned"}};
}

} // namespace norva
