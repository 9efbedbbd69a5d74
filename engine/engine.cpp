#include "engine/engine.h"

#include "engine/app_entry_point.h"

#include <QString>
#include <QTimer>

namespace norva::engine {

Engine::Engine(EngineProject project)
    : m_project(std::move(project))
    , m_qml(std::make_unique<QQmlEngine>()) {
    // The app library stays loaded for the life of the process: its code
    // runs until the very end and its QML types must not vanish.
    m_appLibrary.setLoadHints(QLibrary::PreventUnloadHint);
}

Engine::~Engine() {
    // The app lives on the engine as its child; it goes first, while the
    // messenger and the QML engine it uses are still there.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
}

PluginRegistrar& Engine::registrarForPlugin(const std::string& pluginName) {
    return m_registrars.try_emplace(pluginName, pluginName, m_messenger.hostSide()).first->second;
}

bool Engine::hasPlugin(const std::string& pluginName) const {
    return m_registrars.contains(pluginName);
}

bool Engine::run() {
    m_appLibrary.setFileName(QString::fromStdString(m_project.appLibrary.string()));
    if (!m_appLibrary.load()) {
        m_loadError = m_appLibrary.errorString();
        return false;
    }
    const auto entryPoint =
        reinterpret_cast<AppEntryPoint>(m_appLibrary.resolve(appEntryPointName));
    if (!entryPoint) {
        m_loadError = m_appLibrary.errorString();
        return false;
    }
    QTimer::singleShot(0, this, [this, entryPoint] {
        const int code = entryPoint(this, &m_project.entrypointArguments, &m_messenger.appSide());
        if (code != 0) {
            emit appFailed(code);
        }
    });
    return true;
}

} // namespace norva::engine
