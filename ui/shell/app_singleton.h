#pragma once

#include <QJSEngine>
#include <QQmlEngine>

namespace norva {

// The one object of a QML singleton type: the app makes and owns it, and
// QML borrows it. A class derives from AppSingleton<itself>; QML's
// `create` then finds the object the app made.
template <typename T>
class AppSingleton {
public:
    static T* create(QQmlEngine*, QJSEngine*) {
        T* made = instance();
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
        return made;
    }

    // The object of the running app; none before the app made it.
    static T* instance() { return s_current ? static_cast<T*>(s_current) : nullptr; }

    // The object of the running app, for the parts that cannot work
    // without it: ends the program when the app has not made it.
    static T& required() {
        T* made = instance();
        if (!made) {
            qFatal("%s is used before the app made it", T::staticMetaObject.className());
        }
        return *made;
    }

protected:
    AppSingleton() { s_current = this; }
    ~AppSingleton() {
        if (s_current == this) {
            s_current = nullptr;
        }
    }
    AppSingleton(const AppSingleton&) = delete;
    AppSingleton& operator=(const AppSingleton&) = delete;

private:
    static inline AppSingleton* s_current = nullptr;
};

} // namespace norva
