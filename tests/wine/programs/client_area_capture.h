#pragma once

#include "probe_output.h"

#include <string>
#include <windows.h>

namespace norva::testing::probe {

// A window's client area as the screen shows it, saved as a 32-bit bitmap
// file; prints captured=1 when it was, and gives the probe's exit code.
// (PrintWindow cannot serve: Wine hands the device context to the other
// process, where it means nothing.)
inline int captureClientArea(HWND window, const std::wstring& file) {
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right;
    const int height = client.bottom;

    BITMAPINFO bitmapInfo{};
    bitmapInfo.bmiHeader.biSize = sizeof(bitmapInfo.bmiHeader);
    bitmapInfo.bmiHeader.biWidth = width;
    bitmapInfo.bmiHeader.biHeight = height; // bottom-up, as bitmap files are
    bitmapInfo.bmiHeader.biPlanes = 1;
    bitmapInfo.bmiHeader.biBitCount = 32;
    bitmapInfo.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ original = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();

    const DWORD imageSize = static_cast<DWORD>(width) * height * 4;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + imageSize;
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool saved =
        out != INVALID_HANDLE_VALUE && WriteFile(out, &header, sizeof(header), &written, nullptr) &&
        WriteFile(out, &bitmapInfo.bmiHeader, sizeof(bitmapInfo.bmiHeader), &written, nullptr) &&
        WriteFile(out, bits, imageSize, &written, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        CloseHandle(out);
    }
    SelectObject(memory, original);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    print("captured", copied && saved ? 1 : 0);
    return copied && saved ? 0 : 1;
}

} // namespace norva::testing::probe
