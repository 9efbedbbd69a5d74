#pragma once

#include "window_state.h"

#include <QFont>
#include <QList>
#include <QRasterWindow>
#include <QString>

namespace norva::mini::desktop {

struct MenuEntry {
    MenuCommand command;
    QString text;
    bool checked = false;
};

// The mini window's right-click menu: a popup drawn in the card's colours,
// chosen from with the mouse or the arrow keys, gone on Escape or a click
// elsewhere.
class ContextMenu : public QRasterWindow {
    Q_OBJECT
public:
    ContextMenu(QList<MenuEntry> entries, bool dark, QFont font, QWindow* owner);

    const QList<MenuEntry>& entries() const { return m_entries; }

    // Shows the menu with its top-left corner at `globalPosition`, moved in
    // so that it stays on that screen.
    void popup(QPoint globalPosition);

    // Where an entry lies, in the menu's own coordinates.
    QRect entryRect(int index) const;

signals:
    void triggered(norva::mini::MenuCommand command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int entryAt(QPointF position) const;
    void choose(int index);
    void dismiss();

    QList<MenuEntry> m_entries;
    bool m_dark;
    QFont m_font;
    int m_hovered = -1;
};

} // namespace norva::mini::desktop
