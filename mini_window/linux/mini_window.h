#pragma once

#include "app_opener.h"
#include "card_model.h"
#include "card_painter.h"
#include "context_menu.h"

#include <QRasterWindow>
#include <QTimer>
#include <memory>
#include <optional>

namespace norva::mini::desktop {

// The card of the chosen day on the desktop: 320 × 150, by default above
// other windows, dragged by its face, opening the app on a double click and
// offering its menu on a right click. It keeps its place and its
// always-on-top choice in the shared folder.
class MiniWindow : public QRasterWindow {
    Q_OBJECT
public:
    static constexpr int clientWidth = 320;
    static constexpr int clientHeight = 150;

    // Placed where the state file says (pulled onto a screen), or where the
    // desktop puts it.
    MiniWindow(std::optional<QString> sharedFolder, AppOpener opener);
    ~MiniWindow() override;

    bool alwaysOnTop() const { return m_alwaysOnTop; }

    // Reads the snapshot again and redraws; at start, once a minute, when
    // asked by a later start and when the desktop's settings change.
    void reload();

    // The popup menu at a point of the screen.
    void openMenu(QPoint globalPosition);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void run(MenuCommand command);
    void setAlwaysOnTop(bool on);
    void saveState() const;

    std::optional<QString> m_sharedFolder;
    AppOpener m_opener;
    CardFonts m_fonts;
    CardModel m_card;
    bool m_alwaysOnTop = true;
    QTimer m_reloadTimer;
    // Where the face was grabbed, while the window follows the mouse itself.
    std::optional<QPoint> m_grabOffset;
    bool m_dragged = false;
    // A move by the window manager ends without telling the window; the
    // place is saved once the moves stop.
    QTimer m_moveSettled;
    std::unique_ptr<ContextMenu> m_menu;
};

} // namespace norva::mini::desktop
