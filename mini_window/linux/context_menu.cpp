/*
 * Draws and runs a small popup menu by hand in a raster window. Mouse and arrow keys move one
 * shared highlight, and a click or Enter turns an entry into a triggered signal. Painting and hit
 * testing both take their rows from entryRect, so what is drawn and what is clicked agree. The
 * mouse and keyboard are grabbed once the window is exposed and released in dismiss, which each
 * way of closing within this code goes through.
 */
#include "context_menu.h"

#include "card_layout.h"
#include "card_painter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace norva::mini::desktop {

namespace {

constexpr int rowHeight = 28;
constexpr int checkColumn = 28;
constexpr int rightPadding = 20;
constexpr int border = 1;

} // namespace

ContextMenu::ContextMenu(QList<MenuEntry> entries, bool dark, QFont font, QWindow* owner)
    : m_entries(std::move(entries))
    , m_dark(dark)
    , m_font(std::move(font)) {
    setFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Owned by the card's window, the menu is not a window of its own: its
    // hiding never ends the program.
    setTransientParent(owner);
    const QFontMetrics metrics(m_font);
    int widest = 0;
    for (const MenuEntry& entry : m_entries) {
        widest = std::max(widest, metrics.horizontalAdvance(entry.text));
    }
    // The width fits the longest text: with a widest entry of 100 pixels it is 2 + 28 + 100 + 20 =
    // 150, and three entries make the height 2 + 84 = 86.
    resize(2 * border + checkColumn + widest + rightPadding,
           2 * border + rowHeight * static_cast<int>(m_entries.size()));
}

void ContextMenu::popup(QPoint globalPosition) {
    QPoint corner = globalPosition;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPosition)) {
        const QRect area = screen->availableGeometry();
        // QRect's right and bottom are the last pixels inside, hence the + 1: in an area 1920 wide
        // from 0, a menu of 150 starts at 1770 at most. The outer max wins when the menu is larger
        // than the area, keeping its top-left corner on the screen.
        corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - width())));
        corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - height())));
    }
    setPosition(corner);
    show();
    requestActivate();
}

QRect ContextMenu::entryRect(int index) const {
    return QRect(border, border + index * rowHeight, width() - 2 * border, rowHeight);
}

void ContextMenu::paintEvent(QPaintEvent*) {
    const CardColours colours = coloursFor(m_dark);
    QPainter painter(this);
    // The menu opens over a card of the same background; its edge must show.
    painter.fillRect(QRect(QPoint(), size()), qColour(colours.secondary));
    // Covers all but a one-pixel frame of the fill before it, which is what leaves the border
    // visible.
    painter.fillRect(QRect(border, border, width() - 2 * border, height() - 2 * border),
                     qColour(colours.background));
    const QFontMetrics metrics(m_font, this);
    painter.setFont(m_font);
    for (int index = 0; index < m_entries.size(); ++index) {
        const QRect row = entryRect(index);
        if (index == m_hovered) {
            painter.fillRect(row, qColour(colours.placeholder));
        }
        painter.setPen(qColour(colours.primary));
        // Centres the line in its row and then goes down to the baseline, where drawText places
        // text: with height 16 and ascent 12 it is 6 + 12 = 18 below the row's top.
        const int baseline = row.top() + (rowHeight - metrics.height()) / 2 + metrics.ascent();
        if (m_entries[index].checked) {
            painter.drawText(QPoint(row.left() + 8, baseline), QStringLiteral("\u2713"));
        }
        painter.drawText(QPoint(row.left() + checkColumn, baseline), m_entries[index].text);
    }
}

void ContextMenu::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    // Clicks anywhere come here while the menu is open, so that one outside
    // it can close it.
    if (isExposed()) {
        setMouseGrabEnabled(true);
        setKeyboardGrabEnabled(true);
    }
}

void ContextMenu::mouseMoveEvent(QMouseEvent* event) {
    // Outside the entries this is -1, which clears the highlight; repainting only on a change
    // avoids needless work for each small movement.
    const int hovered = entryAt(event->position());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

// A press inside does nothing yet: the entry is chosen on release, so the pointer can still slide
// to another one.
void ContextMenu::mousePressEvent(QMouseEvent* event) {
    if (!QRect(QPoint(), size()).contains(event->position().toPoint())) {
        dismiss();
    }
}

void ContextMenu::mouseReleaseEvent(QMouseEvent* event) {
    const int index = entryAt(event->position());
    // A release on the border or outside the menu chooses nothing.
    if (index >= 0) {
        choose(index);
    }
}

void ContextMenu::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(m_entries.size());
    switch (event->key()) {
    case Qt::Key_Down:
        // From no highlight (-1) this goes to the first entry, and from the last it wraps round to
        // the first.
        m_hovered = (m_hovered + 1) % count;
        update();
        break;
    case Qt::Key_Up:
        m_hovered = (m_hovered + count - 1) % count;
        update();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_hovered >= 0) {
            choose(m_hovered);
        }
        break;
    case Qt::Key_Escape:
        dismiss();
        break;
    default:
        break;
    }
}

// Losing the focus closes the menu, so it does not stay open with its grabs while another window
// is in use.
void ContextMenu::focusOutEvent(QFocusEvent*) {
    dismiss();
}

int ContextMenu::entryAt(QPointF position) const {
    for (int index = 0; index < m_entries.size(); ++index) {
        if (entryRect(index).contains(position.toPoint())) {
            return index;
        }
    }
    return -1;
}

void ContextMenu::choose(int index) {
    const MenuCommand command = m_entries[index].command;
    // The menu is hidden and its grabs released before the signal, so that whatever the command
    // opens can receive input at once.
    dismiss();
    emit triggered(command);
}

// Releases the grabs as well as hiding, since exposeEvent takes them again at the next showing.
void ContextMenu::dismiss() {
    setMouseGrabEnabled(false);
    setKeyboardGrabEnabled(false);
    hide();
}

} // namespace norva::mini::desktop
