#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/subscription.h"
#include "screens/common/day_tile.h"
#include "screens/common/screen_controller.h"
#include "screens/common/sync_banner.h"
#include "services/providers.h"
#include "state/async_value.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class SyncController;

// What the home screen shows, from the day list, the categories, the home
// category filter, the widget's day and the sync status: the tiles, the
// list's state, the filter chips and the sync banner; and what its buttons
// do. From the moment it is made, every change of the day list is handed to
// the widget's list publishing.
class HomeScreenController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DayTileModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(ListState listState READ listState NOTIFY listChanged)
    // The client id of the category in effect; empty for all days.
    Q_PROPERTY(QString filter READ filter NOTIFY listChanged)
    // Maps of "clientId" and "name", in the user's order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY listChanged)
    Q_PROPERTY(QString clockWarning READ clockWarning NOTIFY syncChanged)
    Q_PROPERTY(bool clockWarningTappable READ clockWarningTappable NOTIFY syncChanged)
    Q_PROPERTY(QString statusNotice READ statusNotice NOTIFY syncChanged)
    // NorvaNoticeBanner's tone: Syncing, Offline or Error.
    Q_PROPERTY(int statusTone READ statusTone NOTIFY syncChanged)
    Q_PROPERTY(bool statusTappable READ statusTappable NOTIFY syncChanged)
    Q_PROPERTY(QString lastSynced READ lastSynced NOTIFY syncChanged)

public:
    enum class ListState { Loading, Failed, Empty, EmptyCategory, Tiles };
    Q_ENUM(ListState)

    // Made by QML without a context, it takes its engine's.
    explicit HomeScreenController(const ScreenContext* context = nullptr,
                                  QObject* parent = nullptr);
    ~HomeScreenController() override;

    DayTileModel* tiles() { return &m_tiles; }
    ListState listState() const { return m_listState; }
    QString filter() const;
    QVariantList categories() const { return m_categoryChips; }
    QString clockWarning() const;
    bool clockWarningTappable() const;
    QString statusNotice() const;
    int statusTone() const;
    bool statusTappable() const;
    QString lastSynced() const;

    // An empty id shows every day.
    Q_INVOKABLE void chooseCategory(const QString& clientId);
    // Reads the day list again.
    Q_INVOKABLE void reload();
    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask retry();
    Q_INVOKABLE void togglePin(const QString& clientId);
    // Shows the day on the widget; `widgetMessage` tells how that went.
    Q_INVOKABLE void showOnWidget(const QString& clientId);

signals:
    void listChanged();
    void syncChanged();
    void widgetMessage(const QString& message);

private:
    void start() override;
    void dayListChanged(const state::AsyncValue<DayList>& list);
    void categoriesChanged(const state::AsyncValue<std::vector<Category>>& list);
    void rebuild();
    void followSyncController();
    void showSyncView();
    void showLanguage();

    state::AsyncValue<DayList> m_dayList;
    std::optional<std::vector<Category>> m_categories;
    std::optional<std::string> m_storedFilter;
    std::optional<std::string> m_effectiveFilter;
    std::shared_ptr<const CategoryNames> m_categoryNames;
    QVariantList m_categoryChips;
    ListState m_listState = ListState::Loading;
    DayTileModel m_tiles;
    SyncBanner m_banner;
    std::shared_ptr<SyncController> m_syncController;
    Subscription m_dayListSubscription;
    Subscription m_categoriesSubscription;
    Subscription m_filterSubscription;
    Subscription m_selectionSubscription;
    Subscription m_syncControllerSubscription;
    Subscription m_syncViewSubscription;
};

} // namespace norva
