#include "host_window.h"

#include "shared_data_folder.h"
#include "sqlite_plugin.h"
#include "window_title.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <cstdio>

namespace norva::host {

HostWindow::HostWindow(engine::EngineProject project)
    : m_project(std::move(project)) {}

HostWindow::~HostWindow() {
    // The channel's handler goes before the view and the engine it lives on.
    m_widgetChannel.reset();
    m_controller.reset();
}

bool HostWindow::create(const QString& title, QSize size) {
    m_controller = std::make_unique<engine::ViewController>(
        std::make_unique<engine::Engine>(m_project), size.width(), size.height());
    if (!m_controller->engine() || !m_controller->view()) {
        std::fprintf(stderr, "norva: the app does not start: %s\n",
                     qPrintable(m_controller->startError()));
        m_controller.reset();
        return false;
    }
    engine::Engine& engine = *m_controller->engine();
    try {
        registerSqlitePlugin(engine.registrarForPlugin(sqlitePluginName));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norva: %s\n", error.what());
        m_controller.reset();
        return false;
    }
    m_widgetChannel =
        std::make_unique<WidgetChannel>(engine.messenger(), [this] { applyWindowTheme(); });

    QQuickWindow* view = m_controller->view();
    view->setTitle(title);
    applyWindowTheme();
    connect(m_controller.get(), &engine::ViewController::rootItemSet, view, [view] {
        view->show();
        view->requestActivate();
    });
    // The icon is read after the first frame, and after what waited for that
    // frame: reading an image loads every image format plugin, which the
    // frame has no use for.
    connect(
        m_controller.get(), &engine::ViewController::firstFrame, this,
        [icon = m_project.assetsFolder / "icons" / "norva.png"] {
            QGuiApplication::setWindowIcon(QIcon(QString::fromStdString(icon.string())));
        },
        Qt::QueuedConnection);
    connect(&engine, &engine::Engine::appFailed, this,
            [](int code) { QCoreApplication::exit(code); });
    return true;
}

void HostWindow::openRequested() {
    QQuickWindow* view = window();
    // Not before the app has drawn its root view: no empty window shows.
    if (view && view->isVisible()) {
        view->showNormal();
        view->raise();
        view->requestActivate();
    }
    if (m_widgetChannel) {
        m_widgetChannel->requestOpenRoute();
    }
}

void HostWindow::applyWindowTheme() {
    if (QQuickWindow* view = window()) {
        view->setTitle(
            windowTitle(sharedDataFolder(), QLocale::system().language() == QLocale::English));
    }
}

} // namespace norva::host
