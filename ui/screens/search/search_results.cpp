/*
 * Wraps its own DayTileModel one to one and adds three roles with marked text. show() stores the
 * needle and names and passes the days on to the tiles; data() then works out the marked texts on
 * each read, from the tile texts, the needle and the colour. Other roles go straight through to
 * the tiles.
 */
#include "screens/search/search_results.h"

#include "screens/search/day_search.h"

#include <utility>

namespace norva {

SearchResultModel::SearchResultModel(QObject* parent)
    : QIdentityProxyModel(parent) {
    setSourceModel(&m_tiles);
}

void SearchResultModel::show(std::shared_ptr<const std::vector<Event>> days,
                             std::shared_ptr<const CategoryNames> names, const CivilDate& today,
                             const AppLocalizations& texts, QString needle) {
    // Needle and names are set before the tiles change, because views told of the change may read
    // the marked roles at once. The names are copied first, as the last line moves them away.
    m_needle = std::move(needle);
    m_names = names;
    m_tiles.show(std::move(days), std::move(names), today, texts);
}

void SearchResultModel::setMarkColour(const QString& colour) {
    if (colour == m_colour) {
        return;
    }
    m_colour = colour;
    // An empty model has no first and last row to name. The tiles themselves do not change, so the
    // signal has to come from here.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0),
                         {MarkedTitleRole, MarkedCountLineRole, MarkedNoteRole});
    }
}

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    switch (role) {
    case MarkedTitleRole:
        return markedText(QIdentityProxyModel::data(index, DayTileModel::TitleRole).toString(),
                          m_needle, m_colour);
    case MarkedCountLineRole:
        return markedCountLine(index);
    case MarkedNoteRole:
        return markedText(QIdentityProxyModel::data(index, DayTileModel::NoteRole).toString(),
                          m_needle, m_colour);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QString SearchResultModel::markedCountLine(const QModelIndex& index) const {
    const QString countLine =
        QIdentityProxyModel::data(index, DayTileModel::CountLineRole).toString();
    // Proxy rows equal tile rows, so the row serves as the place in the days. The index has to be
    // a valid one, as at() throws for a row out of range.
    const Event& day = m_tiles.days().at(static_cast<std::size_t>(index.row()));
    if (m_names && day.categoryClientId()) {
        if (const auto name = m_names->find(*day.categoryClientId()); name != m_names->end()) {
            // The count line ends with the category name.
            const QString categoryName = QString::fromStdString(name->second);
            const QString marked = markedText(categoryName, m_needle, m_colour);
            if (!marked.isEmpty()) {
                // Cuts the name off by its length: in "in 12 days, Family" the 6 letters of
                // "Family" go, the 12 characters before them are escaped, and the marked name
                // follows. This relies on the tiles having been given the same names, which show()
                // sees to.
                const QStringView rest = QStringView(countLine).chopped(categoryName.size());
                return rest.toString().toHtmlEscaped() + marked;
            }
        }
    }
    return {};
}

QHash<int, QByteArray> SearchResultModel::roleNames() const {
    // Starting from the tiles' names lets a delegate written for the tiles work on these rows too.
    QHash<int, QByteArray> names = m_tiles.roleNames();
    names.insert(MarkedTitleRole, "markedTitle");
    names.insert(MarkedCountLineRole, "markedCountLine");
    names.insert(MarkedNoteRole, "markedNote");
    return names;
}

} // namespace norva
