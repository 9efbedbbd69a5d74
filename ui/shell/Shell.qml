pragma Singleton

import QtQuick
import Norva

// What the screens reach the app through: the shown language and theme
// variant, the English/Chinese text pairs, and the user's choices of both.
QtObject {
    readonly property bool chinese: ShellState.chinese
    readonly property string localeName: ShellState.localeName
    readonly property string applicationTitle: ShellState.applicationTitle
    readonly property string appearance: ShellState.appearance
    readonly property bool dark: ShellState.dark

    // The member of a text pair for the shown language; a binding that
    // calls it follows a change of language.
    function tr2(english: string, chinese: string): string {
        return ShellState.chinese ? chinese : english
    }

    function setAppearance(mode: string) {
        ShellState.setAppearance(mode)
    }

    function setLanguage(language: string) {
        ShellState.setLanguage(language)
    }
}
