// Wine's DwmSetWindowAttribute does nothing, so the title bar shows no
// theme there. The host's calls are noted here before they go on to the
// system's function: this program's own definition comes before dwmapi's
// import library, so the linker takes it.
#include "call_record.h"

#include <windows.h>
// Needs the types of windows.h.
#include <dwmapi.h>
#include <string>

HRESULT WINAPI DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
    using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    std::string line = "window attribute " + std::to_string(attribute);
    if (size == sizeof(BOOL)) {
        line += " = " + std::to_string(*static_cast<const BOOL*>(value));
    }
    norva::testing::stand_in::record(line);

    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    const auto system = dwm ? reinterpret_cast<SetWindowAttribute>(reinterpret_cast<void*>(
                                  GetProcAddress(dwm, "DwmSetWindowAttribute")))
                            : nullptr;
    return system ? system(window, attribute, value, size) : E_NOTIMPL;
}
