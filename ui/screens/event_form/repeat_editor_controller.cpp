/*
 * Keeps the repeat editor's inputs and computes its interval, error line, step results and next
 * date from them on each read. No result is cached: setters store a value and emit the one
 * changed() signal that all properties share, which makes bindings read the results again. Text is
 * parsed by the shared interval rules, and their empty results become 0 or an empty string for
 * QML. Inputs may arrive in any order, since nextText() stays empty until both dates read.
 */
#include "screens/event_form/repeat_editor_controller.h"

#include "days/civil_date.h"
#include "days/errors.h"
#include "screens/event_form/repeat_interval_rules.h"
#include "shell/display_state.h"
#include "shell/shown_language.h"

#include <optional>

namespace norva {

namespace {

// Folds both parse failures into an empty result, so text that is no date and a date that does not
// exist are treated alike, and neither exception reaches a QML property read.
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
        return AnniversaryFreq::year;
    }
}

RepeatEditorController::RepeatEditorController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

void RepeatEditorController::start() {
    // The error and next-date lines are built in the shown language, so a language change has to
    // announce them as changed even though no input moved.
    connect(&context().language, &ShownLanguage::changed, this, &RepeatEditorController::changed);
}

void RepeatEditorController::setRepeatOn(bool on) {
    if (on != m_repeatOn) {
        m_repeatOn = on;
        emit changed();
    }
}

QString RepeatEditorController::unit() const {
    return QString::fromLatin1(wireName(m_unit));
}

void RepeatEditorController::setUnit(const QString& unit) {
    const AnniversaryFreq next = repeatUnitFrom(unit);
    // The parsed units are compared, not the texts, so an unknown name while the unit is already
    // year emits nothing.
    if (next != m_unit) {
        m_unit = next;
        emit changed();
    }
}

void RepeatEditorController::setIntervalText(const QString& text) {
    // Emitting only on a real change keeps a binding that writes the same value back from setting
    // off another round of updates.
    if (text != m_intervalText) {
        m_intervalText = text;
        emit changed();
    }
}

void RepeatEditorController::setAnchorDate(const QString& date) {
    if (date != m_anchorDate) {
        m_anchorDate = date;
        emit changed();
    }
}

void RepeatEditorController::setToday(const QString& date) {
    if (date != m_today) {
        m_today = date;
        emit changed();
    }
}

void RepeatEditorController::setLunarAnchor(const QString& date) {
    if (date != m_lunarAnchor) {
        m_lunarAnchor = date;
        emit changed();
    }
}

void RepeatEditorController::setLunarLeapMonth(bool leapMonth) {
    if (leapMonth != m_lunarLeapMonth) {
        m_lunarLeapMonth = leapMonth;
        emit changed();
    }
}

int RepeatEditorController::interval() const {
    return intervalOf(m_intervalText);
}

int RepeatEditorController::intervalOf(const QString& text) const {
    // 0 can stand for no interval because valid ones start at 1; valid() and the step checks test
    // for above 0.
    return parsedRepeatInterval(text.toStdString(), m_unit).value_or(0);
}

QString RepeatEditorController::errorText() const {
    if (valid()) {
        return {};
    }
    return QString::fromStdString(repeatIntervalMessage(texts(), m_unit));
}

int RepeatEditorController::stepped(int step) const {
    return steppedRepeatInterval(m_intervalText.toStdString(), m_unit, step).value_or(0);
}

QString RepeatEditorController::nextText() const {
    const std::optional<CivilDate> anchor = dateFrom(m_anchorDate);
    const std::optional<CivilDate> today = dateFrom(m_today);
    if (!anchor || !today) {
        return {};
    }
    std::optional<LunarDate> lunar;
    // An empty lunar text marks a Gregorian day and leaves lunar unset. Text that is present but
    // unreadable gives no line at all instead of falling back to the Gregorian count.
    if (!m_lunarAnchor.isEmpty()) {
        try {
            lunar = readLunarDate(m_lunarAnchor.toStdString(), m_lunarLeapMonth);
        } catch (const FormatError&) {
            return {};
        }
    }
    const std::optional<CivilDate> next =
        repeatPreviewDate(m_repeatOn, m_unit, m_intervalText.toStdString(), *anchor, *today, lunar);
    if (!next) {
        return {};
    }
    return QString::fromStdString(texts().pick("Next: ", "下一次：") + next->toIso());
}

} // namespace norva
