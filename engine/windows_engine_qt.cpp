// The engine's interface for Windows hosts, served by the Qt engine: the
// Qt Quick view lives in a plain child window of ours, which the host takes
// into its main window, and the host's message loop drives Qt (Qt's event
// dispatcher on Windows works through the thread's window messages).
#include "engine/engine.h"
#include "engine/view_controller.h"
#include "engine/windows_engine_api.h"

#include <QGuiApplication>
#include <QSize>
#include <QWindow>
#include <windows.h>
// Needs the types of windows.h.
#include <cmath>
#include <filesystem>
#include <shellscalingapi.h>
#include <vector>

namespace norva::engine::windows {

namespace {

// One Qt application for the process, made with the first engine.
void ensureQtApplication() {
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "norva";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

std::filesystem::path programFolder() {
    wchar_t own[MAX_PATH];
    return std::filesystem::path(std::wstring(own, GetModuleFileNameW(nullptr, own, MAX_PATH)))
        .parent_path();
}

class QtWindowsEngine final : public WindowsEngine {
public:
    explicit QtWindowsEngine(std::unique_ptr<Engine> engine)
        : m_owned(std::move(engine))
        , m_engine(m_owned.get()) {}

    BinaryMessenger& messenger() override { return m_engine->messenger(); }
    PluginRegistrar& registrarForPlugin(const std::string& pluginName) override {
        return m_engine->registrarForPlugin(pluginName);
    }

    // The view is a child window, which the system's broadcast does not
    // reach: it is handed the message the main window got.
    void reloadSystemFonts() override {
        if (ViewController* controller = m_engine->viewController()) {
            SendMessageW(reinterpret_cast<HWND>(controller->view()->winId()), WM_FONTCHANGE, 0, 0);
        }
    }

    // A hidden window draws nothing, and the host shows its window only
    // after this: until the view is on screen, the app putting its root item
    // in stands for its first frame.
    void onNextFrame(std::function<void()> callback) override {
        ViewController* controller = m_engine->viewController();
        if (!controller) {
            return;
        }
        if (controller->view()->isExposed()) {
            controller->onNextFrame(std::move(callback));
        } else if (controller->rootItem()) {
            callback();
        } else {
            auto pending = std::make_shared<std::function<void()>>(std::move(callback));
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(controller, &ViewController::rootItemSet, controller,
                                           [connection, pending] {
                                               QObject::disconnect(*connection);
                                               if (auto run = std::exchange(*pending, nullptr)) {
                                                   run();
                                               }
                                           });
        }
    }

    std::unique_ptr<Engine> takeEngine() { return std::move(m_owned); }

private:
    std::unique_ptr<Engine> m_owned;
    Engine* m_engine;
};

// The plain child window that holds the Qt Quick view and keeps it its size.
class ViewContainer {
public:
    ViewContainer(int width, int height) {
        WNDCLASSW containerClass{};
        containerClass.lpfnWndProc = windowProcedure;
        containerClass.hInstance = GetModuleHandleW(nullptr);
        containerClass.lpszClassName = className;
        RegisterClassW(&containerClass);
        m_window =
            CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                            height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    }
    ~ViewContainer() {
        if (m_window) {
            SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
            DestroyWindow(m_window);
        }
    }
    ViewContainer(const ViewContainer&) = delete;
    ViewContainer& operator=(const ViewContainer&) = delete;

    HWND window() const { return m_window; }

    void hold(QWindow* view) {
        m_view = view;
        m_frame.reset(QWindow::fromWinId(reinterpret_cast<WId>(m_window)));
        view->setParent(m_frame.get());
        view->setFlags(Qt::FramelessWindowHint);
        view->show();
    }

private:
    static constexpr const wchar_t* className = L"NorvaEngineView";

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<ViewContainer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && self->m_view) {
            if (message == WM_SIZE) {
                // Qt sizes in device-independent pixels.
                const qreal ratio = self->m_view->devicePixelRatio();
                self->m_view->resize(static_cast<int>(LOWORD(lparam) / ratio),
                                     static_cast<int>(HIWORD(lparam) / ratio));
                return 0;
            }
            if (message == WM_SETFOCUS) {
                SetFocus(reinterpret_cast<HWND>(self->m_view->winId()));
                return 0;
            }
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    HWND m_window = nullptr;
    QWindow* m_view = nullptr;
    std::unique_ptr<QWindow> m_frame;
};

class QtWindowsViewController final : public WindowsViewController {
public:
    QtWindowsViewController(int width, int height, std::unique_ptr<QtWindowsEngine> engine)
        : m_engine(std::move(engine)) {
        if (!m_engine) {
            return;
        }
        m_controller = std::make_unique<ViewController>(m_engine->takeEngine(), width, height);
        if (!m_controller->engine()) {
            std::fprintf(stderr, "norva: the app does not start: %s\n",
                         qPrintable(m_controller->startError()));
            m_engine.reset();
            return;
        }
        m_container = std::make_unique<ViewContainer>(width, height);
        m_container->hold(m_controller->view());
    }

    ~QtWindowsViewController() override {
        // The view goes before the window that holds it.
        m_controller.reset();
    }

    WindowsEngine* engine() override { return m_engine.get(); }
    HWND viewWindow() override { return m_container ? m_container->window() : nullptr; }

    // Qt's own window procedure handles its view's messages; the host's
    // frame only has to keep the view at least as large as the app asks,
    // which Qt cannot enforce on a window it does not own.
    std::optional<LRESULT> handleTopLevelWindowProc(HWND window, UINT message, WPARAM,
                                                    LPARAM lparam) override {
        if (message != WM_GETMINMAXINFO || !m_controller || !m_controller->view() ||
            IsIconic(window)) {
            return std::nullopt;
        }
        const QWindow* view = m_controller->view();
        const QSize minimum = view->minimumSize();
        if (minimum.isEmpty()) {
            return std::nullopt;
        }
        // The frame as it is drawn at this monitor's scale, around the view
        // in the monitor's pixels.
        RECT outer{};
        RECT inner{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &inner);
        const qreal ratio = view->devicePixelRatio();
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize.x = static_cast<LONG>(std::ceil(minimum.width() * ratio)) +
                                   (outer.right - outer.left) - (inner.right - inner.left);
        limits->ptMinTrackSize.y = static_cast<LONG>(std::ceil(minimum.height() * ratio)) +
                                   (outer.bottom - outer.top) - (inner.bottom - inner.top);
        return 0;
    }

    void forceRedraw() override {
        if (m_controller) {
            m_controller->forceRedraw();
        }
    }

private:
    std::unique_ptr<QtWindowsEngine> m_engine;
    std::unique_ptr<ViewContainer> m_container;
    std::unique_ptr<ViewController> m_controller;
};

} // namespace

std::unique_ptr<WindowsEngine> createEngine(const EngineProject& project) {
    ensureQtApplication();
    // The project's folders are named from the program's folder.
    EngineProject resolved = project;
    resolved.assetsFolder = programFolder() / project.assetsFolder;
    resolved.appLibrary = programFolder() / project.appLibrary;
    return std::make_unique<QtWindowsEngine>(std::make_unique<Engine>(std::move(resolved)));
}

std::unique_ptr<WindowsViewController> createViewController(int width, int height,
                                                            std::unique_ptr<WindowsEngine> engine) {
    return std::make_unique<QtWindowsViewController>(
        width, height,
        std::unique_ptr<QtWindowsEngine>(static_cast<QtWindowsEngine*>(engine.release())));
}

UINT dpiForMonitor(HMONITOR monitor) {
    UINT x = 96;
    UINT y = 96;
    return SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) ? x : 96;
}

void resyncOutputStreams() {
    // Qt writes through the C runtime's streams, which the host reopened.
}

int runMessageLoop() {
    // Qt's event dispatcher pumps the thread's window messages and ends the
    // loop on WM_QUIT, as on the app's QCoreApplication::exit().
    return QCoreApplication::exec();
}

} // namespace norva::engine::windows
