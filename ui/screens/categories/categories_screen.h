#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/subscription.h"
#include "screens/common/screen_controller.h"
#include "services/providers.h"
#include "state/async_value.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <vector>

namespace norva {

namespace state {
class ProviderContainer;
}

// What the categories screen shows, from the category list and the day
// list: one row per category with its number of live days; and what its
// add, rename, delete, reorder and open do.
class CategoriesScreenController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ListState listState READ listState NOTIFY changed)
    // Maps of "clientId", "name", "dayCount" and "color" (empty without
    // one), in the user's order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    enum class ListState { Loading, Failed, Empty, Rows };
    Q_ENUM(ListState)

    // Made by QML without a context, it takes its engine's.
    explicit CategoriesScreenController(const ScreenContext* context = nullptr,
                                        QObject* parent = nullptr);
    ~CategoriesScreenController() override;

    ListState listState() const { return m_listState; }
    QVariantList rows() const { return m_rows; }

    // Adds a category of the trimmed text unless one of that name exists.
    // True when the field is to be emptied: a category was made or one of
    // that name was there; false for a blank text or a failed save.
    QCoro::Task<bool> addCategory(QString text);
    Q_INVOKABLE QCoro::QmlTask add(const QString& text);
    // Renames the category to the trimmed name; a blank or unchanged name,
    // or one that another category has, does nothing.
    QCoro::Task<void> renameCategory(QString clientId, QString chosen);
    Q_INVOKABLE void rename(const QString& clientId, const QString& chosen);
    // Deletes the category; asking first is the screen's part.
    QCoro::Task<void> deleteCategory(QString clientId);
    Q_INVOKABLE void remove(const QString& clientId);
    // Puts the row at `from` at `to`.
    Q_INVOKABLE void move(int from, int to);
    // The home screen filtered to this category.
    Q_INVOKABLE void open(const QString& clientId);
    // Reads the category list again.
    Q_INVOKABLE void reload();
    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask retry();

signals:
    void changed();

private:
    void start() override;
    void rebuild();

    state::AsyncValue<std::vector<Category>> m_categories;
    DayList m_days = std::make_shared<const std::vector<Event>>();
    ListState m_listState = ListState::Loading;
    QVariantList m_rows;
    Subscription m_categoriesSubscription;
    Subscription m_daysSubscription;
};

} // namespace norva
