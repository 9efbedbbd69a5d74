/*
 * Holds one form's edits in m_values beside m_filled, the copy they are compared with to tell
 * unsaved changes. The field setters pass their change through edit(), which applies it and emits
 * `changed`, and QML then reads the getters again. start() sets the defaults of a new day;
 * setClientId() replaces them with a stored day through fillFrom(), or leaves the form Missing
 * until the day list holds that day. saveDay() checks the values, reads the stored day once more,
 * builds an Event from both and writes it. Work that outlasts a call runs as a background
 * coroutine and checks through a QPointer that the form still exists before touching it.
 */
#include "screens/event_form/event_form_screen.h"

#include "actions/category_actions.h"
#include "actions/delete_undo.h"
#include "actions/event_actions.h"
#include "covers/norva_cover.h"
#include "data/secure_uuid_source.h"
#include "days/errors.h"
#include "days/lunar_calendar.h"
#include "days/lunar_text.h"
#include "kit/calendar_month.h"
#include "l10n/app_localizations.h"
#include "navigation/router.h"
#include "reminders/reminder_rules.h"
#include "screens/event_form/repeat_editor_controller.h"
#include "screens/event_form/repeat_interval_rules.h"
#include "screens/event_form/typed_date.h"
#include "services/background_tasks.h"
#include "services/providers.h"
#include "shell/current_date.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"
#include "sync/clock.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVariantMap>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>

namespace norva {

namespace {

// The trim goes through QString so that it works on Unicode white space: a title of only
// ideographic spaces (U+3000) becomes empty, which a byte-wise trim would miss.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Returns a copy, so the result stays valid after the list it came from is gone. A list that has
// not loaded and a day that is present but no longer live both give nullopt.
std::optional<Event> liveDayIn(const std::optional<DayList>& days, const std::string& clientId) {
    if (!days) {
        return std::nullopt;
    }
    // The first star opens the optional, the second reaches the vector behind the DayList.
    const std::vector<Event>& list = **days;
    const auto found = std::find_if(list.begin(), list.end(), [&](const Event& day) {
        return day.clientId() == clientId && day.isLive();
    });
    return found == list.end() ? std::nullopt : std::optional<Event>(*found);
}

QVariantList numberList(const std::vector<int>& numbers) {
    QVariantList list;
    for (const int number : numbers) {
        list.push_back(number);
    }
    return list;
}

} // namespace

EventFormController::EventFormController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void EventFormController::start() {
    // Texts set from the last save (the error line) follow on the next one.
    connect(&context().language, &ShownLanguage::changed, this, &EventFormController::changed);
    // The turn of the day only refreshes what is read live, such as `today`; the date held in
    // m_values stays as it was.
    connect(&context().currentDate, &CurrentDate::todayChanged, this,
            &EventFormController::changed);
    // The qualifier is needed: this class has its own today(), which returns ISO text and hides
    // the base method that gives a date.
    m_values.date = ScreenController::today();
    // A new day starts in the category the home screen shows.
    m_values.categoryId = container().read(homeCategoryFilterProvider);
    // Taken after the defaults are in place, so a new form nobody has touched reports no unsaved
    // changes.
    m_filled = m_values;

    m_categoriesSubscription =
        container().listen(categoriesProvider, [this](const auto&, const auto& next) {
            // An update without a value keeps the last list, so the category chips do not vanish
            // while the list has nothing to offer.
            if (next.value) {
                m_categoryList = *next.value;
            }
            emit changed();
        });
    m_categoryList = container().read(categoriesProvider).value;
    m_dayListSubscription =
        container().listen(eventsProvider, [this](const auto&, const auto&) { dayListChanged(); });
}

EventFormController::~EventFormController() = default;

// An empty or unchanged id is ignored, so setting the same id again does not throw away edits, and
// a form that edits a day cannot turn back into one for a new day. The id is stored before the
// read because editing() and dayListChanged() depend on it even when the read finds nothing.
void EventFormController::setClientId(const QString& clientId) {
    const std::string id = clientId.toStdString();
    if (id == m_clientId || id.empty()) {
        return;
    }
    m_clientId = id;
    m_state = State::Loading;
    emit clientIdChanged();
    emit changed();

    std::optional<Event> stored;
    try {
        // A failed read is logged and leaves `stored` empty, so it ends as Missing, just like a
        // day that is absent or deleted. A later change of the day list can still fill the form.
        stored = container().read(eventRepositoryProvider)->findByClientId(m_clientId);
    } catch (const std::exception& error) {
        qWarning("Reading the day to edit failed: %s", error.what());
    }
    if (stored && stored->isLive()) {
        fillFrom(*stored);
    } else {
        m_state = State::Missing;
        emit changed();
    }
}

// Replaces all that the form holds, including typed date text and the error line. m_values and
// m_filled get the same copy, so the form starts without unsaved changes. It begins from fresh
// Values, so a countdown keeps the repeat defaults (on, every 1 year), and these are what appear
// if its kind is switched to anniversary.
void EventFormController::fillFrom(const Event& day) {
    Values values;
    values.title = day.title();
    values.note = day.note().value_or("");
    values.kind = day.type();
    values.date = day.targetDate();
    // The stored lunar date only tells that the day is lunar; the picker's choice is worked out
    // from the Gregorian target date, so the two start in agreement.
    if (day.lunarDate()) {
        values.lunar = LunarDateChoice::of(day.targetDate());
    }
    if (day.type() == EventType::anniversary) {
        // The presence of a frequency is the repeat switch. An anniversary without one opens with
        // repeat off, and with year and "1" ready for when it is turned on.
        values.repeatOn = day.anniversaryFreq().has_value();
        values.unit = day.anniversaryFreq().value_or(AnniversaryFreq::year);
        values.intervalText =
            day.anniversaryInterval() ? std::to_string(*day.anniversaryInterval()) : "1";
    }
    values.includeEndDate = day.includeEndDate();
    values.pinned = day.pinned();
    values.categoryId = day.categoryClientId();
    // The theme is free-form JSON, so the cover is checked before use: a missing key, a value that
    // is not a string and an empty string all fall back to "dawn".
    const Json& cover = day.theme().contains("cover") ? day.theme().at("cover") : Json();
    values.coverId =
        cover.is_string() && !cover.get<std::string>().empty() ? cover.get<std::string>() : "dawn";
    values.reminders = ReminderChoice::fromRules(readReminderRules(day.reminder()));
    m_values = values;
    m_filled = values;
    m_rememberedCategoryServerId = day.categoryServerId();
    m_rememberedServerId = day.serverId();
    m_theme = day.theme();
    m_reminder = day.reminder();
    m_errorMessage.clear();
    m_errorField.clear();
    m_dateText.reset();
    m_state = State::Ready;
    emit changed();
}

// A Ready form ignores changes of the day list, so a sync that brings a newer copy of the day
// cannot overwrite what the user is typing.
void EventFormController::dayListChanged() {
    // A day that was missing may arrive by sync.
    if (m_state != State::Missing) {
        return;
    }
    if (const std::optional<Event> day =
            liveDayIn(container().read(eventsProvider).value, m_clientId)) {
        fillFrom(*day);
    }
}

QString EventFormController::kind() const {
    return QString::fromLatin1(wireName(m_values.kind));
}

QString EventFormController::repeatUnit() const {
    return QString::fromLatin1(wireName(m_values.unit));
}

QVariantList EventFormController::categories() const {
    QVariantList chips;
    for (const Category& category : shownCategoryList()) {
        chips.push_back(QVariantMap{{"clientId", QString::fromStdString(category.clientId())},
                                    {"name", QString::fromStdString(category.name())}});
    }
    return chips;
}

// Gives an empty list until the categories have loaded; callers that must tell "not loaded" from
// "none" look at m_categoryList itself.
std::vector<Category> EventFormController::shownCategoryList() const {
    return m_categoryList.value_or(std::vector<Category>{});
}

// Before the list has loaded, the chosen id is returned unchecked. Once it has, an id that is not
// in it shows as "No category", but m_values.categoryId is left alone, so the choice shows again
// if the category arrives later.
QString EventFormController::shownCategoryId() const {
    if (!m_values.categoryId) {
        return {};
    }
    if (m_categoryList &&
        std::none_of(m_categoryList->begin(), m_categoryList->end(),
                     [&](const Category& c) { return c.clientId() == *m_values.categoryId; })) {
        return {};
    }
    return QString::fromStdString(*m_values.categoryId);
}

// The interval counts only for an anniversary that repeats. Text that does not parse is no
// obstacle for a countdown, or while repeat is off, because saveDay() then leaves the interval
// out.
bool EventFormController::intervalBlocksSave() const {
    return m_values.kind == EventType::anniversary && m_values.repeatOn &&
           !parsedRepeatInterval(m_values.intervalText, m_values.unit);
}

// `clearsError` is true for fields whose change can settle an error. A date error survives even
// then, since editing the title, for example, does nothing for an unreadable date;
// clearDateError() removes it.
void EventFormController::edit(const std::function<void(Values&)>& change, bool clearsError) {
    change(m_values);
    // A date's error stays until the date field holds a date.
    if (clearsError && m_errorField != u"date") {
        m_errorMessage.clear();
        m_errorField.clear();
    }
    emit changed();
}

void EventFormController::setError(std::string message, const QString& field) {
    m_errorMessage = std::move(message);
    m_errorField = field;
    emit changed();
}

void EventFormController::setTitle(const QString& title) {
    edit([&](Values& values) { values.title = title.toStdString(); }, true);
}

void EventFormController::setNote(const QString& note) {
    edit([&](Values& values) { values.note = note.toStdString(); }, false);
}

// Parsing comes before edit(), so an unknown kind throws with nothing changed and no signal sent.
void EventFormController::setKind(const QString& kind) {
    try {
        const EventType type = parseEventType(kind.toStdString());
        edit([&](Values& values) { values.kind = type; }, true);
    } catch (const FormatError& error) {
        qWarning("The day form was given no kind: %s", error.what());
    }
}

// The parse comes first, so text that is no date leaves the value, the typed text and the error as
// they were. The typed text and a date error are dropped before edit(), so its single `changed`
// already shows the new date; errors of other fields stay.
void EventFormController::setDate(const QString& date) {
    try {
        const CivilDate picked = CivilDate::parse(date.toStdString());
        m_dateText.reset();
        clearDateError();
        edit(
            [&](Values& values) {
                values.date = picked;
                // A Gregorian date picked for a lunar day moves its lunar date.
                if (values.lunar) {
                    // For a date outside the lunar years this comes back empty, which turns the
                    // form to the Gregorian calendar.
                    values.lunar = LunarDateChoice::of(picked);
                }
            },
            false);
    } catch (const std::exception& error) {
        qWarning("The day form was given no date: %s", error.what());
    }
}

QString EventFormController::calendar() const {
    return m_values.lunar ? QStringLiteral("lunar") : QStringLiteral("gregorian");
}

int EventFormController::lunarYear() const {
    return m_values.lunar ? m_values.lunar->date().year : 0;
}

int EventFormController::lunarMonthIndex() const {
    return m_values.lunar ? m_values.lunar->monthIndex() : 0;
}

int EventFormController::lunarDay() const {
    return m_values.lunar ? m_values.lunar->date().day : 0;
}

int EventFormController::lunarFirstYear() const {
    return LunarCalendar::firstYear;
}

int EventFormController::lunarLastYear() const {
    return LunarCalendar::lastYear;
}

QStringList EventFormController::lunarMonthNames() const {
    QStringList names;
    if (m_values.lunar) {
        for (const LunarDate& month : m_values.lunar->monthsOfYear()) {
            names.push_back(
                QString::fromStdString(lunarMonthLabel(texts(), month.month, month.leapMonth)));
        }
    }
    return names;
}

QStringList EventFormController::lunarDayNames() const {
    QStringList names;
    // Zero days while the calendar is Gregorian, so the loop does not run and the list is empty.
    const int days = m_values.lunar ? m_values.lunar->daysInMonth() : 0;
    for (int day = 1; day <= days; ++day) {
        names.push_back(QString::fromStdString(lunarDayLabel(texts(), day)));
    }
    return names;
}

QString EventFormController::otherCalendarDate() const {
    if (m_values.lunar) {
        return QString::fromStdString(gregorianDateLabel(texts(), m_values.date));
    }
    const auto lunar = LunarDateChoice::of(m_values.date);
    return lunar ? QString::fromStdString(lunarDateLabel(texts(), lunar->date())) : QString();
}

QString EventFormController::lunarAnchor() const {
    return m_values.lunar ? QString::fromStdString(lunarDateText(m_values.lunar->date()))
                          : QString();
}

bool EventFormController::lunarLeapMonth() const {
    return m_values.lunar && m_values.lunar->date().leapMonth;
}

void EventFormController::setCalendar(const QString& calendar) {
    // Any text other than "lunar" means Gregorian. Only the lunar choice is dropped; `date`
    // already holds the matching Gregorian date and needs no conversion.
    if (calendar != u"lunar") {
        edit([](Values& values) { values.lunar.reset(); }, false);
        return;
    }
    // Pending typed text is entered first, so the lunar date is worked out from what the field
    // shows and not from the date before it. If the text does not read, enterDate() has set the
    // error and the calendar stays Gregorian.
    if (m_values.lunar || !enterDate()) {
        return;
    }
    const auto lunar = LunarDateChoice::of(m_values.date);
    if (!lunar) {
        setError(texts().pick("Lunar dates are supported from 1901 to 2099",
                              "农历日期仅支持 1901 至 2099 年"),
                 QStringLiteral("date"));
        return;
    }
    edit([&](Values& values) { values.lunar = lunar; }, false);
}

// Both halves change within one edit: the lunar choice first, then `date` from it. The rest of the
// form, and the save, read `date`, so a change to the choice alone would leave them on the old
// day.
void EventFormController::editLunar(const std::function<void(LunarDateChoice&)>& change) {
    if (!m_values.lunar) {
        return;
    }
    edit(
        [&](Values& values) {
            change(*values.lunar);
            values.date = values.lunar->gregorian();
        },
        false);
}

void EventFormController::setLunarYear(int year) {
    editLunar([&](LunarDateChoice& lunar) { lunar.chooseYear(year); });
}

void EventFormController::setLunarMonth(int index) {
    editLunar([&](LunarDateChoice& lunar) { lunar.chooseMonth(index); });
}

void EventFormController::setLunarDay(int day) {
    editLunar([&](LunarDateChoice& lunar) { lunar.chooseDay(day); });
}

// Only the text is kept here; the date changes when enterDate() reads it. An emptied field counts
// as typed text too: it is an unsaved change, and enterDate() tries to read it.
void EventFormController::setDateText(const QString& text) {
    m_dateText = text;
    clearDateError();
    emit changed();
}

void EventFormController::clearDateError() {
    if (m_errorField == u"date") {
        m_errorMessage.clear();
        m_errorField.clear();
    }
}

// With nothing typed the field shows the stored date, which is valid, so the answer is true. A
// date that reads goes through setDate() as ISO text, which clears the typed text and moves a
// lunar choice along; one that fails leaves the text in the field for correction.
bool EventFormController::enterDate() {
    if (!m_dateText) {
        return true;
    }
    const bool chinese = texts().isChinese();
    const TypedDate typed =
        readTypedDate(*m_dateText, calendarLocale(chinese), ScreenController::today());
    if (!typed.date) {
        setError(typedDateMessage(texts(), typed.problem, calendarLocale(chinese)),
                 QStringLiteral("date"));
        return false;
    }
    setDate(QString::fromStdString(typed.date->toIso()));
    return true;
}

void EventFormController::setRepeatOn(bool on) {
    edit([&](Values& values) { values.repeatOn = on; }, true);
}

void EventFormController::setRepeatUnit(const QString& unit) {
    const AnniversaryFreq freq = repeatUnitFrom(unit);
    edit([&](Values& values) { values.unit = freq; }, true);
}

void EventFormController::setIntervalText(const QString& text) {
    edit([&](Values& values) { values.intervalText = text.toStdString(); }, true);
}

void EventFormController::setIncludeEndDate(bool include) {
    edit([&](Values& values) { values.includeEndDate = include; }, false);
}

void EventFormController::setPinned(bool pinned) {
    edit([&](Values& values) { values.pinned = pinned; }, false);
}

void EventFormController::chooseCategory(const QString& clientId) {
    edit(
        [&](Values& values) {
            values.categoryId =
                clientId.isEmpty() ? std::nullopt : std::optional(clientId.toStdString());
        },
        false);
}

void EventFormController::choose(const std::string& clientId, std::optional<std::string> serverId) {
    m_rememberedCategoryServerId = std::move(serverId);
    edit([&](Values& values) { values.categoryId = clientId; }, false);
}

void EventFormController::chooseCover(const QString& coverId) {
    edit([&](Values& values) { values.coverId = coverId.toStdString(); }, false);
}

QVariantList EventFormController::reminderDays() const {
    return numberList(m_values.reminders.days);
}

QVariantList EventFormController::customReminderChips() const {
    return numberList(m_values.reminders.customDays());
}

void EventFormController::toggleReminder(int daysBefore) {
    // Zero is allowed and means the day itself; the upper bound is included.
    if (daysBefore < 0 || daysBefore > maxReminderDaysBefore) {
        return;
    }
    edit([&](Values& values) { values.reminders.toggle(daysBefore); }, true);
}

void EventFormController::setCustomReminderOn(bool on) {
    edit([&](Values& values) { values.reminders.customOn = on; }, true);
}

void EventFormController::setCustomReminderDays(const QString& text) {
    edit([&](Values& values) { values.reminders.customText = text.toStdString(); }, true);
}

void EventFormController::addCustomReminder() {
    // Works on a copy, so a number that is refused leaves the form's reminders as they were; the
    // copy replaces them only after addCustom() succeeds.
    ReminderChoice added = m_values.reminders;
    if (!added.addCustom()) {
        showCustomDaysProblem();
        return;
    }
    edit([&](Values& values) { values.reminders = std::move(added); }, true);
}

void EventFormController::setReminderTime(const QString& text) {
    edit([&](Values& values) { values.reminders.timeText = text.toStdString(); }, true);
}

// Returns true when a problem was found and put on the error line, which stops the save. A
// count-up skips the check, so unreadable reminder text left over from another kind cannot block
// it.
bool EventFormController::reminderProblemShown() {
    if (!remindersApply()) {
        return false;
    }
    const AppLocalizations& texts = ScreenController::texts();
    switch (m_values.reminders.problem()) {
    case ReminderChoice::Problem::none:
        return false;
    case ReminderChoice::Problem::customDays:
        showCustomDaysProblem();
        return true;
    case ReminderChoice::Problem::time:
        setError(texts.pick("Enter a time such as 09:00", "请按 09:00 这样的格式填写时间"),
                 QStringLiteral("reminderTime"));
        emit focusRequested(QStringLiteral("reminderTime"));
        return true;
    }
    return false;
}

void EventFormController::showCustomDaysProblem() {
    setError(ScreenController::texts().pick("Enter 1 to 365 days", "请填写 1 到 365 天"),
             QStringLiteral("reminderDays"));
    emit focusRequested(QStringLiteral("reminderDays"));
}

Json EventFormController::savedReminder(const std::optional<Event>& stored) const {
    // The map changes only when the section was edited: a map of another
    // client, or a damaged one, stays exactly as it came.
    const Json& kept = stored ? stored->reminder() : m_reminder;
    const std::optional<ReminderRules> rules = m_values.reminders.rules();
    // Three cases keep the map as it is: a count-up, reminders equal to those the form was filled
    // with, and a choice that gives no rules. A day whose reminders were edited before it was
    // switched to count-up therefore keeps its former map.
    if (!remindersApply() || m_values.reminders == m_filled.reminders || !rules) {
        return kept;
    }
    return withReminderRules(kept, *rules);
}

const std::string& EventFormController::newDayId() {
    // One id per form: saving it again writes the same day, never a second.
    if (m_newDayId.empty()) {
        m_newDayId = SecureUuidSource().newUuid();
    }
    return m_newDayId;
}

// The page must be the form screen and carry the same day, or no day for a new one. Comparing the
// id as well keeps a form for one day from taking a form for another as its own.
bool EventFormController::showsThisForm() const {
    const RoutePage& page = container().read(routerProvider)->current();
    const std::optional<std::string> eventId = editing() ? std::optional(m_clientId) : std::nullopt;
    return page.screen == Screen::eventForm && page.eventId == eventId;
}

// Nothing suspends before the write is awaited, so the values that passed the checks are the ones
// that go into the Event. The order matters too: enterDate() may still change m_values.date, so it
// runs before the fields are filled.
QCoro::Task<EventFormController::SaveOutcome> EventFormController::saveDay() {
    const AppLocalizations& texts = ScreenController::texts();
    if (intervalBlocksSave()) {
        setError(repeatIntervalMessage(texts, m_values.unit), QStringLiteral("interval"));
        emit focusRequested(QStringLiteral("interval"));
        co_return SaveOutcome::invalidInterval;
    }
    const std::string title = trimmed(m_values.title);
    if (title.empty()) {
        setError(texts.pick("Enter a title", "请填写标题"), QStringLiteral("title"));
        emit focusRequested(QStringLiteral("title"));
        co_return SaveOutcome::missingTitle;
    }
    // A date typed but not yet entered is the one saved, or stops the save.
    if (!enterDate()) {
        emit focusRequested(QStringLiteral("date"));
        co_return SaveOutcome::invalidDate;
    }
    if (reminderProblemShown()) {
        co_return SaveOutcome::invalidReminder;
    }

    // The day is read again because a sync may have changed it since the form was filled. If it
    // had no server id when opened and has one now, the saved day carries the new id; its theme
    // and reminder map also start from this copy.
    std::optional<Event> stored;
    if (editing()) {
        stored = container().read(eventRepositoryProvider)->findByClientId(m_clientId);
        if (!stored || !stored->isLive()) {
            // Not made again: the day was deleted while it was edited.
            m_errorMessage.clear();
            m_errorField.clear();
            // Missing also lets dayListChanged() act again: if the day comes back, the form is
            // filled from it and the edits made so far are replaced.
            m_state = State::Missing;
            emit changed();
            co_return SaveOutcome::missingDay;
        }
    }

    std::optional<std::string> categoryClientId;
    std::optional<std::string> categoryServerId;
    if (m_values.categoryId) {
        // Looked up in the repository and not in the shown list, which may be older or not loaded.
        // If the category is gone, both ids stay empty and the day is saved without one.
        const std::vector<Category> categories =
            container().read(categoryRepositoryProvider)->list();
        const auto category =
            std::find_if(categories.begin(), categories.end(),
                         [&](const Category& c) { return c.clientId() == *m_values.categoryId; });
        if (category != categories.end()) {
            categoryClientId = category->clientId();
            categoryServerId = category->serverId();
            const bool dayHadIt = stored && stored->categoryClientId() == categoryClientId;
            if (!categoryServerId && dayHadIt) {
                categoryServerId = m_rememberedCategoryServerId;
            }
        }
    }

    // Decides both repeat fields together, so the day never has a frequency without the repeat
    // switch on: every 2 months gives month and 2, and the same form with repeat off gives
    // neither.
    const bool repeats = m_values.kind == EventType::anniversary && m_values.repeatOn;
    const std::string note = trimmed(m_values.note);
    EventFields fields{
        .serverId = stored && stored->serverId() ? stored->serverId() : m_rememberedServerId,
        .clientId = stored ? stored->clientId() : newDayId(),
        .categoryServerId = categoryServerId,
        .categoryClientId = categoryClientId,
        .title = title,
        .type = m_values.kind,
        .targetDate = m_values.date,
        .includeEndDate = m_values.includeEndDate,
        .anniversaryFreq = repeats ? std::optional(m_values.unit) : std::nullopt,
        .anniversaryInterval =
            repeats ? parsedRepeatInterval(m_values.intervalText, m_values.unit) : std::nullopt,
        .lunarDate = m_values.lunar ? std::optional(m_values.lunar->date()) : std::nullopt,
        .pinned = m_values.pinned,
        .theme = norvaThemeWithCover(stored ? stored->theme() : m_theme, m_values.coverId),
        .reminder = savedReminder(stored),
        .note = note.empty() ? std::nullopt : std::optional(note),
        .updatedAt = SystemClock().now(),
        .dirty = true,
    };
    Event day(std::move(fields));
    // Copied before `day` is moved into the write. As a local of the coroutine it is still there
    // for the navigation if the form has been destroyed.
    const std::string clientId = day.clientId();

    // The form may close while the day is saved.
    QPointer<EventFormController> self(this);
    // Taken before the wait, because afterwards `this` may be gone and must not be used to reach
    // the container. The qualifier is needed since the new variable hides the method of the same
    // name in its own initializer.
    state::ProviderContainer& container = ScreenController::container();
    co_await upsertEvent(container, std::move(day));
    // Navigates only while the form is still the page shown, so a user who left during the write
    // is not pulled to the detail screen. A write that throws does not get here, and the form
    // stays open.
    if (self && self->showsThisForm()) {
        container.read(routerProvider)->go("/events/" + clientId);
    }
    co_return SaveOutcome::saved;
}

void EventFormController::save() {
    // A second press while a save runs would make a new day twice.
    if (m_saving) {
        return;
    }
    m_saving = true;
    QPointer<EventFormController> self(this);
    // The form is passed as a parameter and not captured: a coroutine copies its parameters into
    // its own frame, while captures live in the lambda object, which is gone once save() returns.
    // The scope guard in that frame also runs when saveDay() throws, so a failed save does not
    // leave the form locked.
    auto saving = [](QPointer<EventFormController> form) -> QCoro::Task<void> {
        // Ready for the next press however the save ends.
        const auto ready = qScopeGuard([form] {
            if (form) {
                form->m_saving = false;
            }
        });
        co_await form->saveDay();
    };
    startInBackground(saving(self), "Saving the day");
}

// `name` is taken by value so that it outlives the caller's string across the wait. An existing
// category of that name is reused, sought first in the repository and then in the shown list, and
// a blank name does nothing.
QCoro::Task<void> EventFormController::addCategoryNamed(QString name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) {
        co_return;
    }
    const std::string wantedName = wanted.toStdString();
    const std::vector<Category> shown = shownCategoryList();
    std::optional<Category> existing =
        findCategoryByName(container().read(categoryRepositoryProvider)->list(), wantedName);
    if (!existing) {
        existing = findCategoryByName(shown, wantedName);
    }
    if (existing) {
        choose(existing->clientId(), existing->serverId());
        co_return;
    }
    QPointer<EventFormController> self(this);
    const Category created =
        co_await createCategory(container(), wantedName, static_cast<std::int64_t>(shown.size()));
    // If the form closed meanwhile, the new category still exists; it is just not chosen anywhere.
    if (self) {
        self->choose(created.clientId(), std::nullopt);
    }
}

void EventFormController::addCategory(const QString& name) {
    startInBackground(addCategoryNamed(name), "Adding the category");
}

void EventFormController::deleteConfirmed() {
    // A form for a new day has no id and so nothing to delete.
    if (editing()) {
        startInBackground(deleteDayAndLeave(container(), m_clientId), "Deleting the day");
    }
}

QCoro::QmlTask EventFormController::sync() {
    return retrySync(container());
}

} // namespace norva
