#pragma once

#include "engine/binary_messenger.h"
#include "engine/engine_project.h"
#include "engine/plugin_registrar.h"

#include <QLibrary>
#include <QObject>
#include <QQmlEngine>
#include <map>
#include <memory>
#include <string>

namespace norva::engine {

class ViewController;

// The UI engine the host starts: the QML engine the app's screens run in,
// the messenger between app and host, and the registrars of the host's
// plug-ins. It loads the app library from its project and calls the app's
// entry point.
class Engine final : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineProject project);
    ~Engine() override;

    const EngineProject& project() const { return m_project; }
    QQmlEngine& qmlEngine() { return *m_qml; }

    // The host's end of the messenger; the app gets the other end.
    BinaryMessenger& messenger() { return m_messenger.hostSide(); }

    PluginRegistrar& registrarForPlugin(const std::string& pluginName);
    bool hasPlugin(const std::string& pluginName) const;

    // The view the app shows itself in; none until a view controller was
    // made on this engine.
    ViewController* viewController() const { return m_viewController; }

    // Loads the app library and calls its entry point on the next turn of
    // the event loop, so that whatever the host sets up right after this
    // call is in place when the app starts. False (see loadError) when the
    // library or its entry point cannot be loaded.
    bool run();
    const QString& loadError() const { return m_loadError; }

signals:
    // The entry point returned a failure, or could not be called.
    void appFailed(int code);

private:
    friend class ViewController;

    EngineProject m_project;
    std::unique_ptr<QQmlEngine> m_qml;
    InProcessMessenger m_messenger;
    std::map<std::string, PluginRegistrar> m_registrars;
    ViewController* m_viewController = nullptr;
    QLibrary m_appLibrary;
    QString m_loadError;
};

} // namespace norva::engine
