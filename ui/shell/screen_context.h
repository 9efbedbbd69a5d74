#pragma once

#include <QQmlEngine>

namespace norva {

class CurrentDate;
class ShownLanguage;
namespace state {
class ProviderContainer;
}

// What every screen's controller works with, handed to it once: the state
// container of the running app, the language its texts are shown in, and
// today's date. The composition root makes one and lends it to the
// QML engine that shows the screens; a controller made in C++ is given it.
struct ScreenContext {
    state::ProviderContainer& container;
    ShownLanguage& language;
    CurrentDate& currentDate;

    // Before the engine loads a screen.
    void lendTo(QQmlEngine& engine) const;
    // The context lent to the engine; ends the program when none was.
    static const ScreenContext& of(const QQmlEngine* engine);
};

} // namespace norva
