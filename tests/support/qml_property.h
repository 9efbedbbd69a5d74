#pragma once

#include <QObject>
#include <QQmlProperty>
#include <QString>
#include <QVariant>

namespace norva::testing {

// A property of a QML object, read by its name.
inline QVariant property(const QObject* object, const char* name) {
    return QQmlProperty::read(object, QString::fromLatin1(name));
}

} // namespace norva::testing
