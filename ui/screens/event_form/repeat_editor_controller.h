#pragma once

#include "days/anniversary_freq.h"
#include "screens/common/screen_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace norva {

// What the repeat editor shows for the values the form passes in: whether
// the interval text is valid for the unit, its cap and error line, which
// step buttons work and the next-date line, in the shown language.
class RepeatEditorController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool repeatOn READ repeatOn WRITE setRepeatOn NOTIFY changed)
    // "day", "month" or "year".
    Q_PROPERTY(QString unit READ unit WRITE setUnit NOTIFY changed)
    Q_PROPERTY(QString intervalText READ intervalText WRITE setIntervalText NOTIFY changed)
    // YYYY-MM-DD.
    Q_PROPERTY(QString anchorDate READ anchorDate WRITE setAnchorDate NOTIFY changed)
    Q_PROPERTY(QString today READ today WRITE setToday NOTIFY changed)
    // A lunar day's date, YYYY-MM-DD with its leap flag; empty for a
    // Gregorian day.
    Q_PROPERTY(QString lunarAnchor READ lunarAnchor WRITE setLunarAnchor NOTIFY changed)
    Q_PROPERTY(bool lunarLeapMonth READ lunarLeapMonth WRITE setLunarLeapMonth NOTIFY changed)

    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    // The interval the text means; 0 while it means none.
    Q_PROPERTY(int interval READ interval NOTIFY changed)
    Q_PROPERTY(int cap READ cap NOTIFY changed)
    // Empty while the text is valid.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY changed)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY changed)
    // "Next: YYYY-MM-DD"; empty when there is no line.
    Q_PROPERTY(QString nextText READ nextText NOTIFY changed)

public:
    // Made by QML without a context, it takes its engine's.
    explicit RepeatEditorController(const ScreenContext* context = nullptr,
                                    QObject* parent = nullptr);

    bool repeatOn() const { return m_repeatOn; }
    void setRepeatOn(bool on);
    QString unit() const;
    void setUnit(const QString& unit);
    QString intervalText() const { return m_intervalText; }
    void setIntervalText(const QString& text);
    QString anchorDate() const { return m_anchorDate; }
    void setAnchorDate(const QString& date);
    QString today() const { return m_today; }
    void setToday(const QString& date);
    QString lunarAnchor() const { return m_lunarAnchor; }
    void setLunarAnchor(const QString& date);
    bool lunarLeapMonth() const { return m_lunarLeapMonth; }
    void setLunarLeapMonth(bool leapMonth);

    bool valid() const { return interval() > 0; }
    int interval() const;
    int cap() const { return maxAnniversaryInterval(m_unit); }
    QString errorText() const;
    bool canStepDown() const { return stepped(-1) > 0; }
    bool canStepUp() const { return stepped(1) > 0; }
    QString nextText() const;

    // The interval one step from the text's, or 0 when the step goes nowhere.
    Q_INVOKABLE int stepped(int step) const;
    // The interval another text means for the unit, or 0 for none.
    Q_INVOKABLE int intervalOf(const QString& text) const;

signals:
    void changed();

private:
    void start() override;

    bool m_repeatOn = true;
    AnniversaryFreq m_unit = AnniversaryFreq::year;
    QString m_intervalText = QStringLiteral("1");
    QString m_anchorDate;
    QString m_today;
    QString m_lunarAnchor;
    bool m_lunarLeapMonth = false;
};

// The unit a QML text names; anything else is the year.
AnniversaryFreq repeatUnitFrom(const QString& unit);

} // namespace norva
