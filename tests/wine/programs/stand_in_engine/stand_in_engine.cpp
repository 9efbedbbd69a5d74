// The engine layer for Windows as the Wine tests supply it: the real
// in-process messenger between the host and a small app side, plug-in
// registrars, and a view that counts its frames. It starts only when the
// project's app library is where the project says.
#include "call_record.h"
#include "engine/windows_engine_api.h"
#include "frame_counter_view.h"
#include "stand_in_app.h"

#include <windows.h>
// Needs the types of windows.h.
#include <filesystem>
#include <map>
#include <shellscalingapi.h>

namespace norva::engine::windows {

namespace {

using testing::stand_in::FrameCounterView;
using testing::stand_in::record;
using testing::stand_in::StandInApp;

std::filesystem::path programFolder() {
    wchar_t own[MAX_PATH];
    return std::filesystem::path(std::wstring(own, GetModuleFileNameW(nullptr, own, MAX_PATH)))
        .parent_path();
}

class StandInEngine final : public WindowsEngine {
public:
    explicit StandInEngine(EngineProject project)
        : m_project(std::move(project))
        , m_app(m_messenger.appSide()) {}

    BinaryMessenger& messenger() override { return m_messenger.hostSide(); }

    PluginRegistrar& registrarForPlugin(const std::string& pluginName) override {
        return m_registrars.try_emplace(pluginName, pluginName, messenger()).first->second;
    }

    void reloadSystemFonts() override { record("engine reloaded the system fonts"); }

    void onNextFrame(std::function<void()> callback) override {
        m_nextFrame.push_back(std::move(callback));
    }

    void frameDrawn() {
        for (const auto& callback : std::exchange(m_nextFrame, {})) {
            callback();
        }
    }

    void startApp() { m_app.start(m_project.entrypointArguments); }

private:
    EngineProject m_project;
    InProcessMessenger m_messenger;
    StandInApp m_app;
    std::map<std::string, PluginRegistrar> m_registrars;
    std::vector<std::function<void()>> m_nextFrame;
};

class StandInViewController final : public WindowsViewController {
public:
    StandInViewController(int width, int height, std::unique_ptr<StandInEngine> engine)
        : m_engine(std::move(engine)) {
        if (!m_engine) {
            return;
        }
        m_view =
            std::make_unique<FrameCounterView>(width, height, [this] { m_engine->frameDrawn(); });
        // As a real engine runs the app's entry point: after the host has
        // set up its window, plug-ins and channels.
        m_view->post([this] { m_engine->startApp(); });
        record("view " + std::to_string(width) + "x" + std::to_string(height));
    }

    WindowsEngine* engine() override { return m_engine.get(); }
    HWND viewWindow() override { return m_view ? m_view->window() : nullptr; }

    std::optional<LRESULT> handleTopLevelWindowProc(HWND, UINT, WPARAM, LPARAM) override {
        return std::nullopt;
    }

    void forceRedraw() override {
        if (m_view) {
            m_view->requestFrame();
        }
    }

private:
    // The view goes first: its frames reach the engine.
    std::unique_ptr<StandInEngine> m_engine;
    std::unique_ptr<FrameCounterView> m_view;
};

} // namespace

std::unique_ptr<WindowsEngine> createEngine(const EngineProject& project) {
    std::error_code unknown;
    if (!std::filesystem::is_regular_file(programFolder() / project.appLibrary, unknown)) {
        record("no app library at " + project.appLibrary.string());
        return nullptr;
    }
    return std::make_unique<StandInEngine>(project);
}

std::unique_ptr<WindowsViewController> createViewController(int width, int height,
                                                            std::unique_ptr<WindowsEngine> engine) {
    return std::make_unique<StandInViewController>(
        width, height,
        std::unique_ptr<StandInEngine>(static_cast<StandInEngine*>(engine.release())));
}

UINT dpiForMonitor(HMONITOR monitor) {
    UINT x = 96;
    UINT y = 96;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y))) {
        return 96;
    }
    return x;
}

void resyncOutputStreams() {
    // The stand-in keeps no output buffers of its own.
}

int runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace norva::engine::windows
