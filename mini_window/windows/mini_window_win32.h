#pragma once

#include "card_model.h"
#include "card_painter_win32.h"

#include <optional>
#include <string>
#include <windows.h>

namespace norva::mini::win32 {

inline constexpr const wchar_t* windowClassName = L"NorvaMiniWnd";
inline constexpr const wchar_t* instanceMutexName = L"Local\\NorvaMiniWnd";
inline constexpr UINT refreshMessage = WM_APP + 1;

// The one card window of the program: what it shows and where it keeps its
// place. Lives on the thread that runs the message loop.
class MiniWindow {
public:
    // `instanceMutex` (owned, may be null) is released when the window goes.
    MiniWindow(HINSTANCE instance, HANDLE instanceMutex);
    ~MiniWindow() { releaseInstance(); }
    MiniWindow(const MiniWindow&) = delete;
    MiniWindow& operator=(const MiniWindow&) = delete;

    bool registerClass() const;
    // Creates the window where the state file says (or where the system
    // likes), and shows it.
    bool create(int showCommand);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void reload();
    void showMenu(int x, int y);
    void toggleAlwaysOnTop();
    void releaseInstance();

    HINSTANCE m_instance;
    HANDLE m_instanceMutex;
    HWND m_window = nullptr;
    std::optional<std::wstring> m_dataFolder;
    CardFonts m_fonts;
    bool m_alwaysOnTop = true;
    CardModel m_card;
};

} // namespace norva::mini::win32
