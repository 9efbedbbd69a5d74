#pragma once

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "widget_channel.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

namespace norva::host {

// The main window of the Linux desktop: the engine's view as a top-level
// window, titled by the app's language, shown once the app has put its
// root view in; and the widget channel's host side.
class HostWindow final : public QObject {
    Q_OBJECT
public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

    // False (and nothing shown) when the engine or the app cannot start.
    bool create(const QString& title, QSize size);

    QQuickWindow* window() const { return m_controller ? m_controller->view() : nullptr; }
    // Re-titles the window from the widget snapshot.
    void applyWindowTheme();
    // The mini window or a second start asks to open the pending route:
    // the window comes to the front and the app is told to take the route.
    void openRequested();

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
    std::unique_ptr<WidgetChannel> m_widgetChannel;
};

} // namespace norva::host
