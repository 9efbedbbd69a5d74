pragma Singleton

import QtQuick
import Norva

// What the screens reach the app through: the shown language and theme
// variant, the English/Chinese text pairs, and the user's choices of both.
QtObject {
    readonly property bool chinese: DisplayState.chinese
    readonly property string localeName: DisplayState.localeName
    readonly property string applicationTitle: DisplayState.applicationTitle
    readonly property string appearance: DisplayState.appearance
    readonly property bool dark: DisplayState.dark

    // The member of a text pair for the shown language; a binding that
    // calls it follows a change of language.
    function text(english: string, chinese: string): string {
        return DisplayState.chinese ? chinese : english
    }

    function setAppearance(mode: string) {
        DisplayState.setAppearance(mode)
    }

    function setLanguage(language: string) {
        DisplayState.setLanguage(language)
    }
}
