#pragma once

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>
#include <QtGlobal>

namespace norva {

// Objects the composition root lends one QML engine before it loads QML:
// each engine holds its own, so two engines in one process (tests) never
// see each other's, and nothing is reachable outside an engine.
inline void lendToEngine(QQmlEngine& engine, const char* name, void* object) {
    engine.setProperty(name, QVariant::fromValue(object));
}

// What was lent to the engine under this name; ends the program when
// nothing was: the QML that needs it cannot work without it.
inline void* lentToEngine(const QQmlEngine* engine, const char* name) {
    void* lent = engine ? engine->property(name).value<void*>() : nullptr;
    if (!lent) {
        qFatal("%s was not lent to the QML engine", name);
    }
    return lent;
}

// A QML singleton type whose one object per engine the app makes and owns,
// and QML borrows. A class derives from AppSingleton<itself>; QML's `create`
// then finds the object lent to its engine.
template <typename T>
class AppSingleton {
public:
    static T* create(QQmlEngine* engine, QJSEngine*) {
        T* lent = static_cast<T*>(lentToEngine(engine, T::staticMetaObject.className()));
        QJSEngine::setObjectOwnership(lent, QJSEngine::CppOwnership);
        return lent;
    }

    // Before the engine loads QML that uses the singleton.
    void lendTo(QQmlEngine& engine) {
        lendToEngine(engine, T::staticMetaObject.className(), static_cast<T*>(this));
    }

protected:
    AppSingleton() = default;
    ~AppSingleton() = default;
    AppSingleton(const AppSingleton&) = delete;
    AppSingleton& operator=(const AppSingleton&) = delete;
};

} // namespace norva
