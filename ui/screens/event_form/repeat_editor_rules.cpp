/*
 * Answers the repeat editor's questions for a Gregorian anchor: what the interval text means,
 * where a step leads, which error to show and which date comes next. Setters only store and emit
 * changed(); each answer is worked out anew when read, so it cannot lag behind the inputs. The
 * unit takes part in nearly all of them, because it decides the cap the interval is held to. A
 * language change emits the same signal, as two of the answers are translated text.
 */
#include "screens/event_form/repeat_editor_rules.h"

#include "days/civil_date.h"
#include "days/errors.h"
#include "screens/event_form/anniversary_repeat_editor.h"
#include "shell/shell.h"
#include "shell/shown_language.h"

#include <optional>

namespace norva {

namespace {

// Empty text, as both dates hold before they are set, must not throw out of a property read, so a
// failed parse becomes an empty optional.
std::optional<CivilDate> dateFrom(const QString& iso) {
    try {
        return CivilDate::parse(iso.toStdString());
    } catch (const FormatError&) {
        return std::nullopt;
    } catch (const InvalidArgument&) {
        return std::nullopt;
    }
}

} // namespace

AnniversaryFreq repeatUnitFrom(const QString& unit) {
    try {
        return parseAnniversaryFreq(unit.toStdString());
    } catch (const FormatError&) {
        // The setter and anything else that calls this always get a usable unit, at the price that
        // a misspelt name looks the same as "year".
        return AnniversaryFreq::year;
    }
}

RepeatEditorRules::RepeatEditorRules(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void RepeatEditorRules::start() {
    connect(&context().language, &ShownLanguage::changed, this, &RepeatEditorRules::changed);
}

void RepeatEditorRules::setRepeatOn(bool on) {
    if (on != m_repeatOn) {
        m_repeatOn = on;
        emit changed();
    }
}

QString RepeatEditorRules::unit() const {
    return QString::fromLatin1(wireName(m_unit));
}

void RepeatEditorRules::setUnit(const QString& unit) {
    // Converting first means the stored unit is always a real one, and unit() gives back its wire
    // name, not the text that was passed in.
    const AnniversaryFreq next = repeatUnitFrom(unit);
    if (next != m_unit) {
        // The interval text is left alone, so a number that was valid for the old unit may be over
        // the new unit's cap; changed() makes the error line and step results catch up.
        m_unit = next;
        emit changed();
    }
}

void RepeatEditorRules::setIntervalText(const QString& text) {
    if (text != m_intervalText) {
        m_intervalText = text;
        emit changed();
    }
}

void RepeatEditorRules::setAnchorDate(const QString& date) {
    if (date != m_anchorDate) {
        m_anchorDate = date;
        emit changed();
    }
}

void RepeatEditorRules::setToday(const QString& date) {
    if (date != m_today) {
        m_today = date;
        emit changed();
    }
}

int RepeatEditorRules::interval() const {
    return intervalOf(m_intervalText);
}

int RepeatEditorRules::intervalOf(const QString& text) const {
    // Both the stored text and a text passed in from QML go through here, so they are read under
    // the same unit and cap.
    return repeatIntervalOrNull(text.toStdString(), m_unit).value_or(0);
}

QString RepeatEditorRules::errorText() const {
    if (valid()) {
        return {};
    }
    return QString::fromStdString(repeatIntervalMessage(texts(), m_unit));
}

int RepeatEditorRules::stepped(int step) const {
    // A step that leaves the range, or starts from text that does not read, gives 0. With "1"
    // typed, a step of -1 has nowhere to go.
    return steppedRepeatInterval(m_intervalText.toStdString(), m_unit, step).value_or(0);
}

QString RepeatEditorRules::nextText() const {
    const std::optional<CivilDate> anchor = dateFrom(m_anchorDate);
    // Today comes in as an input instead of being read from a clock, so the line moves on only
    // when setToday() is called.
    const std::optional<CivilDate> today = dateFrom(m_today);
    if (!anchor || !today) {
        return {};
    }
    const std::optional<CivilDate> next =
        repeatPreviewDate(m_repeatOn, m_unit, m_intervalText.toStdString(), *anchor, *today);
    if (!next) {
        return {};
    }
    return QString::fromStdString(texts().pick("Next: ", "下一次：") + next->toIso());
}

} // namespace norva
