#pragma once

#include "days/category.h"
#include "days/civil_date.h"
#include "days/count_readout.h"
#include "days/day_span.h"
#include "days/event.h"
#include "days/subscription.h"
#include "reminders/reminder_rules.h"
#include "screens/common/screen_controller.h"
#include "services/providers.h"
#include "state/async_value.h"
#include "state/provider_container.h"

#include <QCoroQmlTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class AppLocalizations;

// One day in full for the detail screen: the day of the day list with the
// given client id, its count as of today, its category when the category
// list has it, and whether the widget shows it. It republishes the widget
// whenever the day list changes, and follows the lists while it lives.
class EventDetailController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString themeJson READ themeJson NOTIFY changed)
    Q_PROPERTY(int totalDays READ totalDays NOTIFY changed)
    Q_PROPERTY(int years READ years NOTIFY changed)
    Q_PROPERTY(int months READ months NOTIFY changed)
    Q_PROPERTY(int days READ days NOTIFY changed)
    Q_PROPERTY(QString countLabel READ countLabel NOTIFY changed)
    // The big number, without a sign.
    Q_PROPERTY(QString shownCount READ shownCount NOTIFY changed)
    // Years, months and days, each a map of "number" and "unit".
    Q_PROPERTY(QVariantList spanParts READ spanParts NOTIFY changed)
    Q_PROPERTY(QString spanSpoken READ spanSpoken NOTIFY changed)
    Q_PROPERTY(QString kindText READ kindText NOTIFY changed)
    // The target date; a lunar day's with its lunar date beside it.
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // Empty when the day has no repeat schedule.
    Q_PROPERTY(QString scheduleLabel READ scheduleLabel NOTIFY changed)
    // Both empty when the day's category is not in the category list.
    Q_PROPERTY(QString categoryId READ categoryId NOTIFY changed)
    Q_PROPERTY(QString categoryName READ categoryName NOTIFY changed)
    // Without surrounding white space; empty when nothing is left.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    // The day's reminders in one line; a count-up's, or a map this version
    // cannot read, are none.
    Q_PROPERTY(QString remindersText READ remindersText NOTIFY changed)
    Q_PROPERTY(bool hasReminders READ hasReminders NOTIFY changed)
    Q_PROPERTY(bool onWidget READ onWidget NOTIFY changed)

public:
    enum class State { Loading, Failed, Missing, Found };
    Q_ENUM(State)

    // It follows the context's language and calendar live. Made by QML
    // without a context, it takes its engine's.
    explicit EventDetailController(const ScreenContext* context = nullptr,
                                   QObject* parent = nullptr);
    ~EventDetailController() override;

    QString clientId() const { return QString::fromStdString(m_clientId); }
    void setClientId(const QString& clientId);

    State state() const { return m_state; }
    QString title() const;
    QString themeJson() const;
    int totalDays() const { return m_span.totalDays; }
    int years() const { return m_span.years; }
    int months() const { return m_span.months; }
    int days() const { return m_span.days; }
    QString countLabel() const { return m_countLabel; }
    QString shownCount() const;
    QVariantList spanParts() const;
    QString spanSpoken() const;
    QString kindText() const;
    QString dateText() const;
    QString scheduleLabel() const { return m_scheduleLabel; }
    QString categoryId() const;
    QString categoryName() const;
    QString note() const { return m_note; }
    bool pinned() const { return m_day && m_day->pinned(); }
    QString remindersText() const;
    bool hasReminders() const { return !shownReminderRules().empty(); }
    bool onWidget() const { return m_day && m_widgetDay == m_day->clientId(); }

    // Reads the day list again (after it failed).
    Q_INVOKABLE void reload();
    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask sync();
    Q_INVOKABLE void togglePin();
    // Shows the day on the widget; `widgetMessage` tells how that went.
    Q_INVOKABLE void showOnWidget();
    // Shows the home screen filtered to the day's category.
    Q_INVOKABLE void openCategory();
    // The user confirmed: deletes the day, with its undo offered, and while
    // this day is still the one shown, goes home.
    Q_INVOKABLE void deleteConfirmed();

    // Counts again as of today, in the current language.
    void rebuild();

signals:
    void clientIdChanged();
    void changed();
    void widgetMessage(const QString& message);

private:
    ReminderRules shownReminderRules() const;
    void start() override;
    void dayListChanged(const state::AsyncValue<DayList>& list);

    std::string m_clientId;

    state::AsyncValue<DayList> m_dayList;
    std::vector<Category> m_categories;
    std::optional<std::string> m_widgetDay;

    State m_state = State::Loading;
    std::optional<Event> m_day;
    std::optional<Category> m_category;
    DaySpan m_span;
    SpanReadout m_spanReadout;
    QString m_countLabel;
    QString m_scheduleLabel;
    QString m_note;

    Subscription m_dayListSubscription;
    Subscription m_categoriesSubscription;
    Subscription m_selectionSubscription;
};

} // namespace norva
