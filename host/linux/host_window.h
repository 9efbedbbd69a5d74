#pragma once

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "local_request_channel.h"
#include "widget_channel.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

namespace norva::host {

// The main window of the Linux desktop: the engine's view as a top-level
// window, titled by the app's language, shown once the app has put its
// root view in; the widget channel's host side; and the mini window's open
// requests, handed to the app.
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

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
    std::unique_ptr<WidgetChannel> m_widgetChannel;
    mini::desktop::LocalRequestChannel m_openRequests;
};

} // namespace norva::host
