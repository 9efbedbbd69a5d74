#pragma once

#include "card_model.h"

#include <QColor>
#include <QFont>

class QPainter;

namespace norva::mini::desktop {

QColor qColour(Rgb colour);

// The card's three fonts: the system's UI font with a Chinese fallback, each
// sized so that its line (ascent and descent) is as tall as the layout
// allows for it, whatever the proportions of the desktop's font.
struct CardFonts {
    CardFonts();

    QFont title;  // 22-pixel line, semi-bold
    QFont number; // 40-pixel line, bold
    QFont small;  // 16-pixel line, regular: caption, pinned mark, menu
};

// The whole card into a client area `width` wide, from its top-left corner.
void paintCard(QPainter& painter, const CardModel& card, int width, const CardFonts& fonts);

} // namespace norva::mini::desktop
