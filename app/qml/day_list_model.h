#pragma once

#include "domain/event.h"
#include "domain/subscription.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>
#include <vector>

namespace norva {

// The day list of the app's state as rows: each day's title and count, in
// the list's order, counted again each time a row is read. Follows the list
// while it lives.
class DayListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)

public:
    enum Role { ClientIdRole = Qt::UserRole + 1, TitleRole, CountLabelRole, PinnedRole };
    Q_ENUM(Role)

    explicit DayListModel(QObject* parent = nullptr);
    ~DayListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QString errorMessage() const { return m_errorMessage; }

    // Reads the list again.
    Q_INVOKABLE void retry();

signals:
    void stateChanged();

private:
    void show();

    std::vector<Event> m_days;
    bool m_loading = true;
    bool m_failed = false;
    QString m_errorMessage;
    Subscription m_list;
};

} // namespace norva
