#pragma once

#include "card_model.h"

#include <windows.h>

namespace norva::mini::win32 {

// The three "Segoe UI" faces of the card, made once and kept for the
// program's life.
class CardFonts {
public:
    CardFonts();
    ~CardFonts();
    CardFonts(const CardFonts&) = delete;
    CardFonts& operator=(const CardFonts&) = delete;

    HFONT title() const { return m_title; }
    HFONT number() const { return m_number; }
    HFONT caption() const { return m_caption; }

private:
    HFONT m_title;
    HFONT m_number;
    HFONT m_caption;
};

// Opacity, title bar and title of the window for the card.
void applyLook(HWND window, const CardModel& card);

// Fills the client area with the card's background colour.
void eraseBackground(HWND window, HDC dc, const CardModel& card);

// Draws the whole card into the paint context `dc` of the window.
void drawCard(HWND window, HDC dc, const CardModel& card, const CardFonts& fonts);

} // namespace norva::mini::win32
