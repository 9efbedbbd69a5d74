#include "card_painter.h"

#include "card_layout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace norva::mini::desktop {

namespace {

QRect qRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Texts are placed by the top of their line, as the card's layout gives
// them; QPainter places by the baseline, which lies the font's ascent below.
// The primary font's ascent keeps a line in place whether or not it needs
// the fallback's glyphs.
QPointF baselineAt(const QFontMetrics& metrics, int left, int top) {
    return QPointF(left, top + metrics.ascent());
}

// A card line never breaks: line ends and tabs in a title read as blanks.
QString singleLine(const std::string& text) {
    QString line = QString::fromStdString(text);
    for (QChar& character : line) {
        if (character == '\r' || character == '\n' || character == '\t' ||
            character == QChar::LineSeparator || character == QChar::ParagraphSeparator) {
            character = ' ';
        }
    }
    return line;
}

void drawLine(QPainter& painter, const QFont& font, QColor colour, const Rect& rect,
              const std::string& text) {
    const QFontMetrics metrics(font, painter.device());
    const QRect box = qRect(rect);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baselineAt(metrics, box.left(), box.top()),
                     metrics.elidedText(singleLine(text), Qt::ElideRight, box.width()));
}

void drawAt(QPainter& painter, const QFont& font, QColor colour, const Point& origin,
            const QString& text) {
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baselineAt(QFontMetrics(font, painter.device()), origin.x, origin.y), text);
}

void drawGradient(QPainter& painter, const Rect& band, const CardModel& card) {
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    const std::vector<std::uint8_t> pixels =
        gradientPixels(width, height, card.bandStart, card.bandEnd);
    if (pixels.empty()) {
        return;
    }
    QImage image(width, height, QImage::Format_RGB32);
    const std::uint8_t* pixel = pixels.data();
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < width; ++column, pixel += 4) {
            line[column] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    painter.drawImage(QPoint(band.left, band.top), image);
}

// The largest pixel size whose line is at most `line` pixels tall.
QFont fontWithLine(int line, QFont::Weight weight) {
    // A family alias such as "Sans Serif" would not match as the first of
    // several families: name the font it stands for.
    const QString system =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
    QFont font;
    font.setFamilies({system, QStringLiteral("Noto Sans CJK SC")});
    font.setWeight(weight);
    font.setPixelSize(line);
    const int height = QFontMetrics(font).height();
    int size = height > 0 ? line * line / height : line;
    font.setPixelSize(std::max(1, size));
    while (size > 1 && QFontMetrics(font).height() > line) {
        font.setPixelSize(--size);
    }
    return font;
}

} // namespace

QColor qColour(Rgb colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

CardFonts::CardFonts()
    : title(fontWithLine(22, QFont::DemiBold))
    , number(fontWithLine(40, QFont::Bold))
    , small(fontWithLine(16, QFont::Normal)) {}

void paintCard(QPainter& painter, const CardModel& card, int width, const CardFonts& fonts) {
    const CardColours colours = coloursFor(card.dark);
    const CardLayout layout = layoutFor(card, width);
    painter.fillRect(QRect(0, 0, width, painter.device()->height()), qColour(colours.background));
    for (const Rect& block : layout.placeholders) {
        painter.fillRect(qRect(block), qColour(colours.placeholder));
    }
    if (layout.band) {
        if (card.gradient) {
            drawGradient(painter, *layout.band, card);
        } else {
            painter.fillRect(qRect(*layout.band), qColour(card.band));
        }
    }
    if (layout.title) {
        drawLine(painter, fonts.title, qColour(colours.primary), *layout.title, card.title);
    }
    if (layout.pinnedMark) {
        drawAt(painter, fonts.small, qColour(colours.secondary), *layout.pinnedMark,
               QStringLiteral("\u25CF"));
    }
    if (layout.number) {
        drawAt(painter, fonts.number, qColour(colours.primary), *layout.number,
               QString::fromStdString(card.number));
    }
    if (layout.caption) {
        drawLine(painter, fonts.small, qColour(colours.secondary), *layout.caption, card.caption);
    }
}

} // namespace norva::mini::desktop
