/*
 * Counts frames in a child window, with all work driven by messages the view posts to itself. A
 * request for a frame or a task returns at once, and the window procedure later calls back into
 * the object, whose pointer it keeps in the window's user data. Drawing a frame raises the count
 * and then tells the owner through its callback, while painting only shows the current count. The
 * posted work depends on the creating thread running a message loop.
 */
#include "frame_counter_view.h"

#include <string>
#include <utility>

namespace norva::testing::stand_in {

namespace {

constexpr const wchar_t* viewClassName = L"NorvaStandInView";
constexpr UINT drawFrameMessage = WM_APP + 1;
constexpr UINT postedTaskMessage = WM_APP + 2;

void registerViewClass(WNDPROC procedure) {
    WNDCLASSW viewClass{};
    viewClass.style = CS_HREDRAW | CS_VREDRAW;
    viewClass.lpfnWndProc = procedure;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    viewClass.lpszClassName = viewClassName;
    RegisterClassW(&viewClass);
}

} // namespace

FrameCounterView::FrameCounterView(int width, int height, FrameDrawn frameDrawn)
    : m_frameDrawn(std::move(frameDrawn)) {
    // For a second view this fails because the class already exists, and the first registration
    // stays in use.
    registerViewClass(windowProcedure);
    // Parked under the message-only parent until the host takes it in.
    m_window = CreateWindowExW(0, viewClassName, L"frame 0", WS_CHILD | WS_VISIBLE, 0, 0, width,
                               height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

FrameCounterView::~FrameCounterView() {
    if (m_window) {
        // Cleared first, so that the messages DestroyWindow sends no longer reach an object being
        // destroyed.
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
    }
}

void FrameCounterView::requestFrame() {
    PostMessageW(m_window, drawFrameMessage, 0, 0);
}

void FrameCounterView::post(std::function<void()> task) {
    m_tasks.push_back(std::move(task));
    PostMessageW(m_window, postedTaskMessage, 0, 0);
}

// The first message takes the whole queue: after three posts it runs all three tasks, and the
// other two messages find nothing to do.
void FrameCounterView::runPostedTasks() {
    // Tasks may post more; those wait for their own turn.
    const std::vector<std::function<void()>> tasks = std::exchange(m_tasks, {});
    for (const auto& task : tasks) {
        task();
    }
}

void FrameCounterView::drawFrame() {
    ++m_frames;
    SetWindowTextW(m_window, (L"frame " + std::to_wstring(m_frames)).c_str());
    InvalidateRect(m_window, nullptr, TRUE);
    // Called last, so the callback already sees the new count. It must not be empty or throw, as
    // an exception cannot leave the noexcept window procedure.
    m_frameDrawn();
}

void FrameCounterView::paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    RECT area;
    GetClientRect(m_window, &area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const std::wstring text = L"frame " + std::to_wstring(m_frames);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(m_window, &paint);
}

LRESULT CALLBACK FrameCounterView::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                                   LPARAM lparam) noexcept {
    // Carries the object pointer given to CreateWindowExW. Messages that arrive before it find no
    // pointer and get the default handling.
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<FrameCounterView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == postedTaskMessage) {
        self->runPostedTasks();
        return 0;
    }
    if (self && message == drawFrameMessage) {
        self->drawFrame();
        return 0;
    }
    if (self && message == WM_PAINT) {
        self->paint();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace norva::testing::stand_in
