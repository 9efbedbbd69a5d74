#pragma once

#include "engine/binary_messenger.h"
#include "engine/engine_project.h"
#include "engine/plugin_registrar.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

// What a Windows host needs of the engine. It holds no toolkit type, so a
// host builds against it alone; an engine library for Windows supplies the
// classes and functions below.
namespace norva::engine::windows {

// The engine made from a project: the messenger the app talks over, the
// registrars of the host's plug-ins, and the frames it draws.
class WindowsEngine {
public:
    virtual ~WindowsEngine() = default;

    virtual BinaryMessenger& messenger() = 0;
    virtual PluginRegistrar& registrarForPlugin(const std::string& pluginName) = 0;
    virtual void reloadSystemFonts() = 0;
    // Runs `callback` once, after the next frame has been drawn.
    virtual void onNextFrame(std::function<void()> callback) = 0;
};

// The engine's view, a native window the host puts into its own.
class WindowsViewController {
public:
    virtual ~WindowsViewController() = default;

    // None when the engine did not start.
    virtual WindowsEngine* engine() = 0;
    // None when there is no view.
    virtual HWND viewWindow() = 0;
    // The engine sees each of the host's top-level window messages first;
    // a result means it handled the message.
    virtual std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message,
                                                            WPARAM wparam, LPARAM lparam) = 0;
    virtual void forceRedraw() = 0;
};

// None when the project's app cannot be started.
std::unique_ptr<WindowsEngine> createEngine(const EngineProject& project);

// The view on `engine` (taken over, none allowed): a controller whose
// engine() and viewWindow() tell whether it could be made.
std::unique_ptr<WindowsViewController> createViewController(int width, int height,
                                                            std::unique_ptr<WindowsEngine> engine);

UINT dpiForMonitor(HMONITOR monitor);

// After the host has given the process a new console.
void resyncOutputStreams();

// Runs the thread's message loop, which serves the host's windows and the
// engine's alike, until the program quits: through the host's
// PostQuitMessage or the app's own exit. Returns the program's exit code.
int runMessageLoop();

} // namespace norva::engine::windows
