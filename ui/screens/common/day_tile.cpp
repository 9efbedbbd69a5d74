/*
 * Words the rows of a day list and serves them to a view as a list model. One call to show
 * replaces the days, the category names, the date and the texts in a single reset. After that,
 * data reads plain fields straight from the day and takes the worded ones from textsOf, which
 * calls dayTileTexts on a row's first read and keeps the result. The kept texts depend on all four
 * inputs, so a change in one of them reaches the rows through another show. The widget mark is
 * held apart from them and has its own setter.
 */
#include "screens/common/day_tile.h"

#include "covers/norva_cover.h"
#include "days/count_readout.h"
#include "days/event_span.h"
#include "days/lunar_text.h"
#include "days/part_separator.h"

#include <algorithm>
#include <utility>

namespace norva {

// A day with a schedule label leads with that label and its date is left out; other days lead with
// the date. With a category, the count line reads count, separator, name.
DayTileTexts dayTileTexts(const AppLocalizations& texts, const Event& day, const CivilDate& today,
                          const std::optional<std::string>& categoryName) {
    const DaySpan span = spanFor(day, today);
    const std::optional<std::string> schedule = anniversaryScheduleLabel(texts, day, today);
    const QString separator = QString::fromUtf8(partSeparator.data(), partSeparator.size());
    QString countLine = QString::fromStdString(unbreakable(countLabel(texts, day, span)));
    if (categoryName) {
        countLine += separator + QString::fromStdString(*categoryName);
    }
    // The separator's closing blank is where the tile sets the count line
    // beside the lead or below it.
    std::string date = day.targetDate().toIso();
    // The lunar date comes first and the ISO date second, the reverse of the order in the detail
    // screen's dateText.
    if (day.lunarDate()) {
        date = unbreakable(lunarDateLabel(texts, *day.lunarDate())) + std::string(partSeparator) +
               date;
    }
    DayTileTexts tile{.lead = QString::fromStdString(schedule ? *schedule : date) +
                              separator.chopped(1),
                      .countLine = std::move(countLine),
                      .note = std::nullopt,
                      .totalDays = span.totalDays};
    // Unicode white space too: an ideographic blank is as empty as a space.
    if (day.note()) {
        QString note = QString::fromStdString(*day.note()).trimmed();
        if (!note.isEmpty()) {
            tile.note = std::move(note);
        }
    }
    return tile;
}

// 28 December and 12 months give two digits to the month, the day and the interval alike. The
// substr drops the separator's closing blank, as chopped does in dayTileTexts, so the measured
// text ends the way a real lead does.
QString widestDayTileLead(const AppLocalizations& texts) {
    return QString::fromStdString(
        scheduleLabel(texts, AnniversaryFreq::month, 12, CivilDate(2000, 12, 28)) +
        std::string(partSeparator).substr(0, partSeparator.size() - 1));
}

// Puts back the blank that was cut from the end of the lead.
QString DayTileTexts::subtitle() const {
    return lead + u' ' + countLine;
}

DayTileModel::DayTileModel(QObject* parent)
    : QAbstractListModel(parent) {}

DayTileModel::~DayTileModel() = default;

// The days must not be null, since rowCount and find dereference them; the names may be, and the
// rows then go without a category name.
void DayTileModel::show(std::shared_ptr<const std::vector<Event>> days,
                        std::shared_ptr<const CategoryNames> names, const CivilDate& today,
                        const AppLocalizations& texts) {
    beginResetModel();
    m_days = std::move(days);
    m_names = std::move(names);
    m_today = today;
    m_texts = &texts;
    m_widestLead = widestDayTileLead(texts);
    // The kept texts are keyed by row number, and row 0 may now be another day.
    m_counted.clear();
    endResetModel();
}

void DayTileModel::setWidgetDay(std::optional<std::string> clientId) {
    if (clientId == m_widgetDay) {
        return;
    }
    m_widgetDay = std::move(clientId);
    // An empty list has no valid first index to report. The range spans the whole list because the
    // mark leaves one row and may appear on another.
    if (!m_days->empty()) {
        // Only the delegates that exist read the role again.
        emit dataChanged(index(0), index(rowCount() - 1), {OnWidgetRole});
    }
}

// The pointer leads into the shared list, so it must not be kept past the next show. It is null
// when no day has the id.
const Event* DayTileModel::find(const std::string& clientId) const {
    const auto found = std::find_if(m_days->begin(), m_days->end(),
                                    [&](const Event& day) { return day.clientId() == clientId; });
    return found == m_days->end() ? nullptr : &*found;
}

int DayTileModel::rowOf(const QString& clientId) const {
    const Event* day = find(clientId.toStdString());
    // The days lie side by side in the vector, so the distance from its first element is the row:
    // the third day gives 2.
    return day ? static_cast<int>(day - m_days->data()) : -1;
}

// The row must be below rowCount, which data checks first. The returned reference survives later
// insertions, because an unordered_map does not move its elements, but not the clear in show.
const DayTileTexts& DayTileModel::textsOf(std::size_t row) const {
    auto counted = m_counted.find(row);
    if (counted == m_counted.end()) {
        const Event& day = (*m_days)[row];
        std::optional<std::string> categoryName;
        if (day.categoryClientId() && m_names) {
            const auto found = m_names->find(*day.categoryClientId());
            if (found != m_names->end()) {
                categoryName = found->second;
            }
        }
        counted = m_counted.emplace(row, dayTileTexts(*m_texts, day, m_today, categoryName)).first;
    }
    return counted->second;
}

int DayTileModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_days->size());
}

QVariant DayTileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const Event& day = (*m_days)[row];
    switch (role) {
    case ClientIdRole:
        return QString::fromStdString(day.clientId());
    case TitleRole:
        return QString::fromStdString(day.title());
    case SubtitleRole:
        return textsOf(row).subtitle();
    case LeadRole:
        return textsOf(row).lead;
    case CountLineRole:
        return textsOf(row).countLine;
    case NoteRole:
        return textsOf(row).note.value_or(QString());
    case PinnedRole:
        return day.pinned();
    case OnWidgetRole:
        // With no widget day set, the optional equals no id and no row is marked. It is compared
        // on each read rather than kept with the texts, so setWidgetDay need not clear them.
        return m_widgetDay == day.clientId();
    case TotalDaysRole:
        return textsOf(row).totalDays;
    case ShownCountRole:
        return QString::fromStdString(shownCount(textsOf(row).totalDays));
    case CoverIdRole:
        return QString::fromUtf8(norvaCoverFromTheme(day.theme()).id);
    case WidestLeadRole:
        return m_widestLead;
    default:
        return {};
    }
}

QHash<int, QByteArray> DayTileModel::roleNames() const {
    // QML delegates reach the roles by these names, so a role added to data needs an entry here
    // too.
    return {{ClientIdRole, "clientId"},   {TitleRole, "title"},
            {SubtitleRole, "subtitle"},   {LeadRole, "lead"},
            {CountLineRole, "countLine"}, {NoteRole, "note"},
            {PinnedRole, "pinned"},       {OnWidgetRole, "onWidget"},
            {TotalDaysRole, "totalDays"}, {ShownCountRole, "shownCount"},
            {CoverIdRole, "coverId"},     {WidestLeadRole, "widestLead"}};
}

} // namespace norva
