#pragma once

// Also gives CivilDate: moc cannot read <compare>, which civil_date.h opens with.
#include "days/event.h"

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva {

class AppLocalizations;

// What a day's row says besides its title.
struct DayTileTexts {
    // The schedule (or the date), ending with the separator to what follows:
    // the tile lets it wrap, and puts the count line after it or below it.
    QString lead;
    // The count, which never breaks across lines, then the category name.
    QString countLine;
    // The note without surrounding white space; none when nothing is left.
    std::optional<QString> note;
    int totalDays = 0;

    // The lead and the count line as one line, for screen readers.
    QString subtitle() const;

    friend bool operator==(const DayTileTexts&, const DayTileTexts&) = default;
};

// `categoryName` is none when the day has no category or one that is not in
// the category list.
DayTileTexts dayTileTexts(const AppLocalizations& texts, const Event& day, const CivilDate& today,
                          const std::optional<std::string>& categoryName);

// The lead of a day that repeats every 12 months, as wide as leads come.
QString widestDayTileLead(const AppLocalizations& texts);

// Category client id to name.
using CategoryNames = std::unordered_map<std::string, std::string>;

// The rows of the home screen's day list. A row is counted when a view first
// reads it and kept until the list is shown again, so a long list costs only
// the rows on screen.
class DayTileModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The home screen makes its day tiles")

public:
    enum Role {
        ClientIdRole = Qt::UserRole + 1,
        TitleRole,
        SubtitleRole,
        LeadRole,
        CountLineRole,
        // Empty when the day has no note.
        NoteRole,
        PinnedRole,
        OnWidgetRole,
        TotalDaysRole,
        // The count without its sign, as the tile shows it.
        ShownCountRole,
        CoverIdRole,
        // The same on every row: the widest lead a day can have, which the
        // tile measures so that every row keeps the room it would need.
        // The last: the search's own roles follow it.
        WidestLeadRole,
    };
    Q_ENUM(Role)

    explicit DayTileModel(QObject* parent = nullptr);
    ~DayTileModel() override;

    // The days as of `today`, in this order, shared rather than copied;
    // `texts` must live until the next show.
    void show(std::shared_ptr<const std::vector<Event>> days,
              std::shared_ptr<const CategoryNames> names, const CivilDate& today,
              const AppLocalizations& texts);
    void setWidgetDay(std::optional<std::string> clientId);

    const std::vector<Event>& days() const { return *m_days; }
    const Event* find(const std::string& clientId) const;
    // -1 when the list does not hold the day.
    Q_INVOKABLE int rowOf(const QString& clientId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const DayTileTexts& textsOf(std::size_t row) const;

    std::shared_ptr<const std::vector<Event>> m_days = std::make_shared<const std::vector<Event>>();
    std::shared_ptr<const CategoryNames> m_names;
    CivilDate m_today = CivilDate(1970, 1, 1);
    const AppLocalizations* m_texts = nullptr;
    QString m_widestLead;
    std::optional<std::string> m_widgetDay;
    // By row, only for the rows read so far: nothing per day is made up front.
    mutable std::unordered_map<std::size_t, DayTileTexts> m_counted;
};

} // namespace norva
