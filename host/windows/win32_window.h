#pragma once

#include <string>
#include <windows.h>

namespace norva::host {

// A top-level window of the class the mini window looks for, created at a
// size given in logical pixels and scaled for the monitor it opens on. Its
// messages reach MessageHandler once the window exists; a child content
// window is kept filling the client area and given the focus.
class Win32Window {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };
    struct Size {
        int width = 0;
        int height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // False when the window cannot be made or OnCreate refuses it; the
    // window then still exists until destroy().
    bool create(const std::wstring& title, Point origin, Size size);
    // OnDestroy, then the window goes.
    void destroy();

    HWND handle() const { return m_window; }
    void setChildContent(HWND content);
    void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }
    RECT clientArea() const;

protected:
    virtual LRESULT MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnCreate();
    virtual void OnDestroy();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) noexcept;

    HWND m_window = nullptr;
    HWND m_child = nullptr;
    bool m_quitOnClose = false;
};

} // namespace norva::host
