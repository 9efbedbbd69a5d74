#pragma once

#include "state/provider_container.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace norva {

// What every screen reaches the app through: the state container of the
// running app, and the language its texts are shown in. One per process,
// made by the app before its first screen loads.
class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool chinese READ chinese CONSTANT)

public:
    Shell(state::ProviderContainer& container, bool chinese);
    ~Shell() override;

    static Shell* create(QQmlEngine* qml, QJSEngine* js);
    // The shell of the running app; none before the app made it.
    static Shell* instance();

    state::ProviderContainer& container() { return m_container; }
    bool chinese() const { return m_chinese; }

    // The member of an English/Chinese pair for the shown language.
    Q_INVOKABLE QString tr2(const QString& english, const QString& chinese) const {
        return m_chinese ? chinese : english;
    }

private:
    state::ProviderContainer& m_container;
    bool m_chinese;
};

} // namespace norva
