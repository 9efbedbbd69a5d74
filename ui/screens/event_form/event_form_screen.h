#pragma once

#include "days/anniversary_freq.h"
#include "days/category.h"
#include "days/civil_date.h"
#include "days/event.h"
#include "days/event_type.h"
#include "days/json.h"
#include "days/subscription.h"
#include "screens/common/screen_controller.h"
#include "screens/event_form/lunar_date_choice.h"
#include "screens/event_form/reminder_choice.h"
#include "state/provider_container.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class AppLocalizations;

// The day form: a new day, or the day with the given client id being
// edited. It holds every field the user edits, checks the repeat interval
// and the title on save, writes the day through the shared day action and
// then shows its detail; it also makes categories on the spot and deletes
// the day it edits. A day that is missing (or deleted while it is edited)
// shows as missing until the day list holds it again.
class EventFormController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // Empty for a new day; set once, when the form opens.
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY clientIdChanged)
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // "countdown", "countup" or "anniversary".
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    // YYYY-MM-DD.
    Q_PROPERTY(QString date READ date NOTIFY changed)
    // What the date field shows: the text being typed, else the date.
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // "gregorian" or "lunar": which calendar the date is picked and kept in.
    Q_PROPERTY(QString calendar READ calendar NOTIFY changed)
    // The lunar picker's year, its month as a place in lunarMonthNames and
    // its day 1..30; meaningful while the calendar is lunar.
    Q_PROPERTY(int lunarYear READ lunarYear NOTIFY changed)
    Q_PROPERTY(int lunarMonthIndex READ lunarMonthIndex NOTIFY changed)
    Q_PROPERTY(int lunarDay READ lunarDay NOTIFY changed)
    Q_PROPERTY(int lunarFirstYear READ lunarFirstYear CONSTANT)
    Q_PROPERTY(int lunarLastYear READ lunarLastYear CONSTANT)
    // The months of the lunar year ("正月" … "闰四月" …), and the days of the
    // chosen month ("初一" … "三十").
    Q_PROPERTY(QStringList lunarMonthNames READ lunarMonthNames NOTIFY changed)
    Q_PROPERTY(QStringList lunarDayNames READ lunarDayNames NOTIFY changed)
    // The date in the other calendar, shown beside the one being picked:
    // "Lunar 8/15" while Gregorian, "Gregorian 2025-10-06" while lunar; empty
    // for a Gregorian date outside the lunar years.
    Q_PROPERTY(QString otherCalendarDate READ otherCalendarDate NOTIFY changed)
    // The lunar date as the repeat editor counts from it: YYYY-MM-DD and
    // the leap flag; empty while Gregorian.
    Q_PROPERTY(QString lunarAnchor READ lunarAnchor NOTIFY changed)
    Q_PROPERTY(bool lunarLeapMonth READ lunarLeapMonth NOTIFY changed)
    Q_PROPERTY(bool repeatOn READ repeatOn NOTIFY changed)
    // "day", "month" or "year".
    Q_PROPERTY(QString repeatUnit READ repeatUnit NOTIFY changed)
    Q_PROPERTY(QString intervalText READ intervalText NOTIFY changed)
    Q_PROPERTY(bool includeEndDate READ includeEndDate NOTIFY changed)
    Q_PROPERTY(bool pinned READ pinned NOTIFY changed)
    // Maps of "clientId" and "name", in the user's order.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    // The category chip drawn selected; empty for "No category".
    Q_PROPERTY(QString shownCategoryId READ shownCategoryId NOTIFY changed)
    Q_PROPERTY(QString coverId READ coverId NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // The field the error line belongs to: "title", "date" or "interval";
    // empty without an error.
    Q_PROPERTY(QString errorField READ errorField NOTIFY changed)
    // False while the repeat interval is invalid; the save still runs and
    // says why.
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY changed)
    // The days before each occurrence the chips have chosen (0 is the day
    // itself), ascending; those that are no preset, each a chip of its own.
    Q_PROPERTY(QVariantList reminderDays READ reminderDays NOTIFY changed)
    Q_PROPERTY(QVariantList customReminderChips READ customReminderChips NOTIFY changed)
    // The field for one more custom number is open.
    Q_PROPERTY(bool customReminderOn READ customReminderOn NOTIFY changed)
    Q_PROPERTY(QString customReminderDays READ customReminderDays NOTIFY changed)
    Q_PROPERTY(QString reminderTime READ reminderTime NOTIFY changed)
    // Count-ups remind of nothing: there is no date ahead.
    Q_PROPERTY(bool remindersApply READ remindersApply NOTIFY changed)
    // YYYY-MM-DD, for the repeat editor's next date.
    Q_PROPERTY(QString today READ today NOTIFY changed)
    // Something was edited since the form was filled.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)

public:
    enum class State { Loading, Missing, Ready };
    Q_ENUM(State)

    // How a save ended: which check stopped it, or saved.
    enum class SaveOutcome {
        invalidInterval,
        missingTitle,
        invalidDate,
        invalidReminder,
        missingDay,
        saved
    };

    // It follows the context's language and calendar. Made by QML without
    // a context, it takes its engine's.
    explicit EventFormController(const ScreenContext* context = nullptr, QObject* parent = nullptr);
    ~EventFormController() override;

    QString clientId() const { return QString::fromStdString(m_clientId); }
    // Reads the day to edit; a form given no id stays a new day.
    void setClientId(const QString& clientId);
    bool editing() const { return !m_clientId.empty(); }

    State state() const { return m_state; }
    QString title() const { return QString::fromStdString(m_values.title); }
    QString note() const { return QString::fromStdString(m_values.note); }
    QString kind() const;
    QString date() const { return QString::fromStdString(m_values.date.toIso()); }
    QString dateText() const { return m_dateText ? *m_dateText : date(); }
    QString calendar() const;
    int lunarYear() const;
    int lunarMonthIndex() const;
    int lunarDay() const;
    int lunarFirstYear() const;
    int lunarLastYear() const;
    QStringList lunarMonthNames() const;
    QStringList lunarDayNames() const;
    QString otherCalendarDate() const;
    QString lunarAnchor() const;
    bool lunarLeapMonth() const;
    bool repeatOn() const { return m_values.repeatOn; }
    QString repeatUnit() const;
    QString intervalText() const { return QString::fromStdString(m_values.intervalText); }
    bool includeEndDate() const { return m_values.includeEndDate; }
    bool pinned() const { return m_values.pinned; }
    QVariantList categories() const;
    QString shownCategoryId() const;
    QString coverId() const { return QString::fromStdString(m_values.coverId); }
    QVariantList reminderDays() const;
    QVariantList customReminderChips() const;
    bool customReminderOn() const { return m_values.reminders.customOn; }
    QString customReminderDays() const {
        return QString::fromStdString(m_values.reminders.customText);
    }
    QString reminderTime() const { return QString::fromStdString(m_values.reminders.timeText); }
    bool remindersApply() const { return m_values.kind != EventType::countUp; }
    QString errorMessage() const { return QString::fromStdString(m_errorMessage); }
    QString errorField() const { return m_errorField; }
    bool saveEnabled() const { return !intervalBlocksSave(); }
    QString today() const { return QString::fromStdString(ScreenController::today().toIso()); }
    bool hasUnsavedChanges() const {
        return m_state == State::Ready && (m_values != m_filled || m_dateText.has_value());
    }

    Q_INVOKABLE void setTitle(const QString& title);
    Q_INVOKABLE void setNote(const QString& note);
    Q_INVOKABLE void setKind(const QString& kind);
    // An ISO date; text that is no date changes nothing.
    Q_INVOKABLE void setDate(const QString& date);
    // The date field's text as the user types it; read by enterDate.
    Q_INVOKABLE void setDateText(const QString& text);
    // Reads the typed text (see readTypedDate): a date becomes the day's
    // date, anything else sets the date's error line and keeps the date.
    // True when the field holds a date.
    Q_INVOKABLE bool enterDate();
    // "gregorian" or "lunar"; a date outside the lunar years stays
    // Gregorian and says why on the date's error line.
    Q_INVOKABLE void setCalendar(const QString& calendar);
    Q_INVOKABLE void setLunarYear(int year);
    Q_INVOKABLE void setLunarMonth(int index);
    Q_INVOKABLE void setLunarDay(int day);
    Q_INVOKABLE void setRepeatOn(bool on);
    Q_INVOKABLE void setRepeatUnit(const QString& unit);
    Q_INVOKABLE void setIntervalText(const QString& text);
    Q_INVOKABLE void setIncludeEndDate(bool include);
    Q_INVOKABLE void setPinned(bool pinned);
    // An empty id chooses "No category".
    Q_INVOKABLE void chooseCategory(const QString& clientId);
    Q_INVOKABLE void chooseCover(const QString& coverId);
    // Chooses or drops one number of days before, a preset or a custom one.
    Q_INVOKABLE void toggleReminder(int daysBefore);
    Q_INVOKABLE void setCustomReminderOn(bool on);
    Q_INVOKABLE void setCustomReminderDays(const QString& text);
    // Adds the typed custom number as a chip and closes its field; one that
    // does not read stays in the field with its error.
    Q_INVOKABLE void addCustomReminder();
    Q_INVOKABLE void setReminderTime(const QString& text);

    // Runs the save; a store failure is logged and leaves the form open.
    Q_INVOKABLE void save();
    // The name the new-category dialog gave, as typed.
    Q_INVOKABLE void addCategory(const QString& name);
    // The user confirmed: deletes the day, with its undo offered, and while
    // the form is still shown, goes home.
    Q_INVOKABLE void deleteConfirmed();
    // A sync; the task ends when the sync has.
    Q_INVOKABLE QCoro::QmlTask sync();

    // The save's steps in their order; the first check that fails sets the
    // error line, asks for the focus and ends it. Store failures pass to the
    // caller before any navigation.
    QCoro::Task<SaveOutcome> saveDay();
    // Chooses the category of that name, making it when there is none.
    QCoro::Task<void> addCategoryNamed(QString name);

signals:
    void clientIdChanged();
    void changed();
    // "title", "date", "interval", "reminderDays" or "reminderTime": the
    // field a failed check points at.
    void focusRequested(const QString& field);

private:
    void start() override;
    // What the user edits, compared to tell unsaved changes.
    struct Values {
        std::string title;
        std::string note;
        EventType kind = EventType::countdown;
        CivilDate date{1970, 1, 1};
        bool repeatOn = true;
        AnniversaryFreq unit = AnniversaryFreq::year;
        std::string intervalText = "1";
        bool includeEndDate = true;
        bool pinned = false;
        std::optional<std::string> categoryId;
        std::string coverId = "dawn";
        ReminderChoice reminders;
        // Set while the date is picked in the lunar calendar; `date` is then
        // its Gregorian date.
        std::optional<LunarDateChoice> lunar;

        friend bool operator==(const Values&, const Values&) = default;
    };

    void fillFrom(const Event& day);
    void dayListChanged();
    bool intervalBlocksSave() const;
    bool reminderProblemShown();
    void showCustomDaysProblem();
    Json savedReminder(const std::optional<Event>& stored) const;
    void edit(const std::function<void(Values&)>& change, bool clearsError);
    void setError(std::string message, const QString& field);
    void clearDateError();
    void editLunar(const std::function<void(LunarDateChoice&)>& change);
    void choose(const std::string& clientId, std::optional<std::string> serverId);
    bool showsThisForm() const;
    const std::string& newDayId();
    std::vector<Category> shownCategoryList() const;

    std::string m_clientId;
    State m_state = State::Ready;
    Values m_values;
    Values m_filled;
    std::optional<std::string> m_rememberedCategoryServerId;
    std::optional<std::string> m_rememberedServerId;
    Json m_theme = Json::object();
    Json m_reminder = Json::object();
    std::string m_errorMessage;
    QString m_errorField;
    // Set while the date field holds typed text that is not yet the date.
    std::optional<QString> m_dateText;
    std::optional<std::vector<Category>> m_categoryList;
    std::string m_newDayId;
    bool m_saving = false;

    Subscription m_dayListSubscription;
    Subscription m_categoriesSubscription;
};

} // namespace norva
