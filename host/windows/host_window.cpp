/*
 * Ties the engine's life to the window's: creation builds the view controller, the plug-in, the
 * widget channel and the child view in that order. Apart from the open-route message, which goes
 * to the widget channel, messages are offered to the engine first and reach the base window only
 * when it gives no result. The theme and first-frame callbacks both capture this object and use
 * its handle.
 */
#include "host_window.h"

#include "app_window_win32.h"
#include "sqlite_plugin.h"
#include "window_theme.h"

namespace norva::host {

HostWindow::HostWindow(engine::EngineProject project)
    : m_project(std::move(project)) {}

HostWindow::~HostWindow() {
    // Virtual calls made while the base destructor runs no longer reach this class, so its own
    // teardown is done here; after an earlier destroy() both pointers are null and this does
    // nothing.
    OnDestroy();
}

bool HostWindow::OnCreate() {
    if (!Win32Window::OnCreate()) {
        return false;
    }
    const RECT frame = clientArea();
    m_controller =
        engine::windows::createViewController(frame.right - frame.left, frame.bottom - frame.top,
                                              engine::windows::createEngine(m_project));
    engine::windows::WindowsEngine* engine = m_controller->engine();
    if (!engine || !m_controller->viewWindow()) {
        return false;
    }
    SqlitePluginRegisterWithRegistrar(&engine->registrarForPlugin(sqlitePluginName));

    m_widgetChannel = std::make_unique<WidgetChannel>(engine->messenger(),
                                                      [this] { applyWindowTheme(handle()); });
    setChildContent(m_controller->viewWindow());

    // No empty frame is shown before the app's first picture.
    engine->onNextFrame([this] { ShowWindow(handle(), SW_SHOWNORMAL); });
    m_controller->forceRedraw();
    return true;
}

void HostWindow::OnDestroy() {
    // The channel's handler lives on the engine's messenger: it goes first.
    m_widgetChannel.reset();
    m_controller.reset();
}

LRESULT HostWindow::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == mini::win32::openRouteMessage) {
        if (m_widgetChannel) {
            m_widgetChannel->requestOpenRoute();
        }
        return 0;
    }
    // Messages that arrive while the window is still being created, or after teardown, find no
    // controller and go straight to the base.
    if (m_controller) {
        if (const auto result =
                m_controller->handleTopLevelWindowProc(window, message, wparam, lparam)) {
            return *result;
        }
        if (message == WM_FONTCHANGE && m_controller->engine()) {
            m_controller->engine()->reloadSystemFonts();
        }
    }
    return Win32Window::MessageHandler(window, message, wparam, lparam);
}

} // namespace norva::host
