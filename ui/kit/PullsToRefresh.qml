pragma Singleton

import QtQuick

// The pulls to refresh that exist now. The app's one refresh key runs the
// shown page's own refresh through them, so that its indicator shows as a
// pull's does; each page owning the key would make it ambiguous, and then
// no page would take it.
QtObject {
    property var pulls: []

    function add(pull: Item) {
        pulls = pulls.concat([pull])
    }

    function remove(pull: Item) {
        pulls = pulls.filter(each => each !== pull)
    }

    // The newest one shown and enabled: the page coming in while a
    // transition still shows the one going out. None where no page shown
    // has one.
    function shown(): Item {
        for (let i = pulls.length - 1; i >= 0; --i) {
            if (pulls[i].visible && pulls[i].enabled)
                return pulls[i]
        }
        return null
    }
}
