#pragma once

#include <functional>
#include <vector>
#include <windows.h>

namespace norva::testing::stand_in {

// The engine's view in the stand-in: a plain child window that counts the
// frames it is asked to draw and shows the count (also as its window text).
// A frame is drawn whether or not the window is on screen yet, as a real
// engine renders before its host shows anything.
class FrameCounterView {
public:
    using FrameDrawn = std::function<void()>;

    FrameCounterView(int width, int height, FrameDrawn frameDrawn);
    ~FrameCounterView();
    FrameCounterView(const FrameCounterView&) = delete;
    FrameCounterView& operator=(const FrameCounterView&) = delete;

    HWND window() const { return m_window; }
    // Draws the next frame on the next turn of the message loop.
    void requestFrame();
    // Runs `task` once on the next turn of the message loop.
    void post(std::function<void()> task);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept;
    void drawFrame();
    void paint();
    void runPostedTasks();

    HWND m_window = nullptr;
    FrameDrawn m_frameDrawn;
    int m_frames = 0;
    std::vector<std::function<void()>> m_tasks;
};

} // namespace norva::testing::stand_in
