#pragma once

#include <QByteArray>

namespace norva::testing {

// QML of a screen filling the window with the app's shortcuts over it (the
// refresh keys and the undo bar among them), as the app shows each page.
// `properties` are the screen's, as QML writes them.
inline QByteArray withAppShortcuts(const QByteArray& screen, const QByteArray& properties) {
    return "import QtQuick\nimport Norva\nItem {\n    " + screen + " { anchors.fill: parent; " +
           properties + " }\n    AppShortcuts {}\n}";
}

} // namespace norva::testing
