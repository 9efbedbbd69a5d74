#pragma once

#include "engine/engine_project.h"
#include "engine/windows_engine_api.h"
#include "widget_channel.h"
#include "win32_window.h"

#include <memory>

namespace norva::host {

// The main window of the Windows desktop: the engine's view as its child
// content, shown once the first frame is drawn; the widget channel's host
// side; and the mini window's open requests (WM_APP + 2), handed to the app.
class HostWindow final : public Win32Window {
public:
    explicit HostWindow(engine::EngineProject project);
    ~HostWindow() override;

protected:
    LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::windows::WindowsViewController> m_controller;
    std::unique_ptr<WidgetChannel> m_widgetChannel;
};

} // namespace norva::host
