#pragma once

#include <QString>
#include <QTest>
#include <QWindow>

namespace norva::testing {

// Types the text into the window's focused item, one key press per
// character, as a keyboard or an input method delivers it (Chinese too).
inline void typeText(QWindow& window, const QString& text) {
    for (const QChar c : text) {
        const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &window, key, QString(c), Qt::NoModifier);
    }
}

} // namespace norva::testing
