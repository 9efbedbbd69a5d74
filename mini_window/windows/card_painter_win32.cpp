/*
 * Paints the card with GDI and gives its window the matching look. drawCard takes colours and
 * positions from the shared layout code and draws from back to front: background, placeholders,
 * band, then texts. The small helpers convert the shared types to GDI ones and leave their font
 * and text colour selected in the device context, so drawCard is the one that puts the font back.
 */
#include "card_painter_win32.h"

#include "card_layout.h"
#include "wide_text.h"

#include <dwmapi.h>

namespace norva::mini::win32 {

namespace {

constexpr DWORD immersiveDarkModeAttribute = 20;
constexpr int bandHeight = 28;

// A positive height asks for the height of the character cell, with its internal leading, and a
// width of 0 lets GDI choose the width that suits it.
HFONT segoeUi(int height, int weight) {
    return CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI");
}

COLORREF colourRef(Rgb colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

RECT rectOf(const Rect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

void fill(HDC dc, const RECT& rect, Rgb colour) {
    // The brush is passed to FillRect and never selected into the context, so it can be deleted
    // right after.
    HBRUSH brush = CreateSolidBrush(colourRef(colour));
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

int clientWidth(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    return client.right - client.left;
}

void drawLine(HDC dc, const std::string& text, const Rect& rect, HFONT font, Rgb colour) {
    const std::wstring line = widen(text);
    RECT box = rectOf(rect);
    SelectObject(dc, font);
    SetTextColor(dc, colourRef(colour));
    // DT_NOPREFIX draws an "&" in the text as it is instead of underlining the next letter, and
    // DT_END_ELLIPSIS shortens a line too long for its box with "...".
    DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &box,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void drawAt(HDC dc, const std::string& text, const Point& origin, HFONT font, Rgb colour) {
    const std::wstring line = widen(text);
    SelectObject(dc, font);
    SetTextColor(dc, colourRef(colour));
    TextOutW(dc, origin.x, origin.y, line.c_str(), static_cast<int>(line.size()));
}

void drawGradient(HDC dc, int width, Rgb start, Rgb end) {
    // An empty result draws nothing and leaves the background showing in the band's place.
    const std::vector<std::uint8_t> pixels = gradientPixels(width, bandHeight, start, end);
    if (pixels.empty()) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -bandHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding to a multiple of four bytes: a width of 320 takes 1280
    // bytes, and the 28 rows 35840.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, 0, 0, width, bandHeight, 0, 0, width, bandHeight, pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

} // namespace

CardFonts::CardFonts()
    : m_title(segoeUi(22, FW_SEMIBOLD))
    , m_number(segoeUi(40, FW_BOLD))
    , m_caption(segoeUi(16, FW_NORMAL)) {}

// A font must not be selected in a device context when it is deleted; drawCard keeps to this by
// restoring the original font.
CardFonts::~CardFonts() {
    DeleteObject(m_title);
    DeleteObject(m_number);
    DeleteObject(m_caption);
}

// Called again on each reload, so every property is set anew and nothing is left from the card
// before.
void applyLook(HWND window, const CardModel& card) {
    const WindowLook look = lookFor(card);
    // Takes effect on a window with the WS_EX_LAYERED style, which MiniWindow::create sets. 255 is
    // fully opaque.
    SetLayeredWindowAttributes(window, 0, static_cast<BYTE>(look.opacity), LWA_ALPHA);
    // Set both ways, so that a switch back to light also gives the light bar.
    const BOOL dark = look.darkTitleBar ? TRUE : FALSE;
    // The result is ignored: where the system does not know this attribute, the title bar stays as
    // it is.
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
    SetWindowTextW(window, widen(look.title).c_str());
}

void eraseBackground(HWND window, HDC dc, const CardModel& card) {
    RECT client;
    GetClientRect(window, &client);
    fill(dc, client, coloursFor(card.dark).background);
}

void drawCard(HWND window, HDC dc, const CardModel& card, const CardFonts& fonts) {
    const CardColours colours = coloursFor(card.dark);
    const int width = clientWidth(window);
    const CardLayout layout = layoutFor(card, width);
    eraseBackground(window, dc, card);
    // Without this each text would be drawn on a box in the context's background colour, which
    // would show against the card.
    SetBkMode(dc, TRANSPARENT);
    // Remembered because the text helpers select the card's fonts, and a context should be given
    // back with the font it came with.
    const HGDIOBJ originalFont = GetCurrentObject(dc, OBJ_FONT);

    for (const Rect& block : layout.placeholders) {
        fill(dc, rectOf(block), colours.placeholder);
    }
    if (layout.band) {
        // The gradient covers the full width from the top edge, bandHeight rows deep, and does not
        // use the rectangle in layout.band; the plain band does. A change to the band's place in
        // the layout has to be made in drawGradient too.
        if (card.gradient) {
            drawGradient(dc, width, card.bandStart, card.bandEnd);
        } else {
            fill(dc, rectOf(*layout.band), card.band);
        }
    }
    if (layout.title) {
        drawLine(dc, card.title, *layout.title, fonts.title(), colours.primary);
    }
    if (layout.pinnedMark) {
        drawAt(dc, "\u25CF", *layout.pinnedMark, fonts.caption(), colours.secondary);
    }
    if (layout.number) {
        drawAt(dc, card.number, *layout.number, fonts.number(), colours.primary);
    }
    if (layout.caption) {
        drawLine(dc, card.caption, *layout.caption, fonts.caption(), colours.secondary);
    }
    SelectObject(dc, originalFont);
}

} // namespace norva::mini::win32
