#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/subscription.h"
#include "screens/common/day_tile.h"
#include "screens/common/screen_controller.h"
#include "screens/search/day_search.h"
#include "screens/search/search_results.h"
#include "services/providers.h"
#include "state/async_value.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace norva {

// What the search screen shows: the days of the day list whose title, note
// or category name holds the shared search query, as day tiles with the
// match marked, and the state of the results.
class SearchScreenController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // The shared query, as typed.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(ListState listState READ listState NOTIFY resultsChanged)
    Q_PROPERTY(SearchResultModel* results READ results CONSTANT)
    // The colour the matched parts are marked in.
    Q_PROPERTY(QString markColour READ markColour WRITE setMarkColour NOTIFY markColourChanged)

public:
    enum class ListState { Loading, Failed, NoDays, NoMatch, Results };
    Q_ENUM(ListState)

    // Made by QML without a context, it takes its engine's.
    explicit SearchScreenController(const ScreenContext* context = nullptr,
                                    QObject* parent = nullptr);
    ~SearchScreenController() override;

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    ListState listState() const { return m_listState; }
    SearchResultModel* results() { return &m_results; }
    QString markColour() const { return m_markColour; }
    void setMarkColour(const QString& colour);

    // Reads the day list again.
    Q_INVOKABLE void reload();
    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask retry();
    Q_INVOKABLE void togglePin(const QString& clientId);
    // Shows the day on the widget; `widgetMessage` tells how that went.
    Q_INVOKABLE void showOnWidget(const QString& clientId);

signals:
    void queryChanged();
    void resultsChanged();
    void markColourChanged();
    void widgetMessage(const QString& message);

private:
    void start() override;
    void dayListChanged(const state::AsyncValue<DayList>& list);
    void categoriesChanged(const state::AsyncValue<std::vector<Category>>& list);
    // After either list changed: the search looks through the new texts.
    void index();
    void showMatches();

    QString m_query;
    QString m_markColour;
    state::AsyncValue<DayList> m_dayList;
    std::vector<Category> m_categories;
    std::shared_ptr<const CategoryNames> m_categoryNames = std::make_shared<CategoryNames>();
    DaySearch m_search;
    ListState m_listState = ListState::Loading;
    SearchResultModel m_results;
    Subscription m_querySubscription;
    Subscription m_dayListSubscription;
    Subscription m_categoriesSubscription;
    Subscription m_selectionSubscription;
};

} // namespace norva
