#pragma once

#include "screens/common/day_tile.h"

#include <QIdentityProxyModel>
#include <QQmlEngine>
#include <QString>
#include <memory>

namespace norva {

// The search screen's tiles: the day tiles of the matching days, with the
// title, count line and note also as styled text in which the matched part
// stands out (empty where nothing matched). In the count line only the
// category name is marked: the count was not searched.
class SearchResultModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The search screen makes its results")

public:
    enum Role {
        MarkedTitleRole = DayTileModel::WidestLeadRole + 1,
        MarkedCountLineRole,
        MarkedNoteRole,
    };
    Q_ENUM(Role)

    explicit SearchResultModel(QObject* parent = nullptr);

    DayTileModel& tiles() { return m_tiles; }
    const DayTileModel& tiles() const { return m_tiles; }

    // Shows the days with `needle` (case folded) marked in `colour`;
    // `names` as for DayTileModel::show.
    void show(std::shared_ptr<const std::vector<Event>> days,
              std::shared_ptr<const CategoryNames> names, const CivilDate& today,
              const AppLocalizations& texts, QString needle);
    // Rows as the tiles' rows.
    Q_INVOKABLE int rowOf(const QString& clientId) const { return m_tiles.rowOf(clientId); }
    // Marks in another colour (the theme's accent changed).
    void setMarkColour(const QString& colour);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString markedCountLine(const QModelIndex& index) const;

    DayTileModel m_tiles;
    std::shared_ptr<const CategoryNames> m_names;
    QString m_needle;
    QString m_colour = QStringLiteral("#000000");
};

} // namespace norva
