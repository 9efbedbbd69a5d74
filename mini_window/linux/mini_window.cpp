/*
 * Keeps the card on screen and its state on disk. Refreshes go through reload, which rebuilds
 * m_card from the snapshot, takes opacity and title from it and asks for a repaint; paintEvent
 * then draws m_card without reading any file. A press on the face starts a drag in one of two
 * ways, and m_dragged and m_grabOffset decide whether the settle timer or the mouse release saves
 * the place. Menu choices come back through run.
 */
#include "mini_window.h"

#include "card_layout.h"
#include "screen_placement.h"
#include "shared_data_folder.h"
#include "shared_file.h"
#include "snapshot_text.h"
#include "state_file.h"
#include "system_facts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace norva::mini::desktop {

namespace {

constexpr int reloadPeriodMs = 60 * 1000;
constexpr int moveSettleMs = 500;

} // namespace

MiniWindow::MiniWindow(std::optional<QString> sharedFolder, AppOpener opener)
    : m_sharedFolder(std::move(sharedFolder))
    , m_opener(std::move(opener)) {
    const WindowState state = loadWindowState(m_sharedFolder);
    m_alwaysOnTop = state.alwaysOnTop;
    // Qt::Widget has the value 0, so that branch adds no flag.
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint | (m_alwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
    const QSize size(clientWidth, clientHeight);
    resize(size);
    // Equal minimum and maximum sizes keep the window from being resized.
    setMinimumSize(size);
    setMaximumSize(size);
    if (state.hasPosition()) {
        setFramePosition(placedPosition(QPoint(*state.x, *state.y), size, currentScreens()));
    }

    // Single shot, and started again by each move, so it fires once, 500 ms after the last move of
    // a drag.
    m_moveSettled.setSingleShot(true);
    m_moveSettled.setInterval(moveSettleMs);
    connect(&m_moveSettled, &QTimer::timeout, this, [this] {
        m_dragged = false;
        saveState();
    });
    connect(&m_reloadTimer, &QTimer::timeout, this, &MiniWindow::reload);
    m_reloadTimer.start(reloadPeriodMs);
    // Fills m_card and the title before the window is first shown or painted.
    reload();
}

MiniWindow::~MiniWindow() = default;

void MiniWindow::reload() {
    // Without a shared folder the content is empty, and the card is still built from that and the
    // system facts.
    const std::string content =
        m_sharedFolder ? readSharedFile(localPath(*m_sharedFolder, widgetSnapshotFileName))
                       : std::string();
    m_card = mini::reload(content, currentSystemFacts());
    const WindowLook look = lookFor(m_card);
    // Qt takes opacity from 0.0 to 1.0, the look gives it from 0 to 255: 204 becomes 0.8.
    setOpacity(look.opacity / 255.0);
    setTitle(QString::fromStdString(look.title));
    update();
}

void MiniWindow::openMenu(QPoint globalPosition) {
    // The menu speaks the language of the snapshot as it is now.
    reload();
    const bool english = m_card.english;
    auto text = [english](MenuCommand command) {
        return QString::fromStdString(menuText(command, english));
    };
    // Assigning the new menu destroys the one opened before, so at most one exists. The menu lives
    // on after this function returns, because popup does not wait for a choice.
    m_menu = std::make_unique<ContextMenu>(
        QList<MenuEntry>{{MenuCommand::alwaysOnTop, text(MenuCommand::alwaysOnTop), m_alwaysOnTop},
                         {MenuCommand::openApp, text(MenuCommand::openApp)},
                         {MenuCommand::close, text(MenuCommand::close)}},
        m_card.dark, m_fonts.small, this);
    connect(m_menu.get(), &ContextMenu::triggered, this, &MiniWindow::run);
    m_menu->popup(globalPosition);
}

bool MiniWindow::event(QEvent* event) {
    // Picks up the changed desktop look at once instead of at the next timer tick, up to a minute
    // later. The event still goes on to the base class.
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) {
        reload();
    }
    return QRasterWindow::event(event);
}

void MiniWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCard(painter, m_card, width(), m_fonts);
}

void MiniWindow::moveEvent(QMoveEvent* event) {
    QRasterWindow::moveEvent(event);
    // Counts moves that follow a press on the face and are made by the window manager. While
    // m_grabOffset is set the window moves itself, and the release does the saving.
    if (m_dragged && !m_grabOffset) {
        m_moveSettled.start();
    }
}

void MiniWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_dragged = true;
    // The window manager moves the window where it can; without one, the
    // window follows the mouse itself.
    if (!startSystemMove()) {
        // Keeps the grabbed point under the mouse: a press at (500, 300) on a frame at (400, 250)
        // gives (100, 50), and a move to (520, 310) then puts the frame at (420, 260).
        m_grabOffset = event->globalPosition().toPoint() - framePosition();
    }
}

void MiniWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_grabOffset && (event->buttons() & Qt::LeftButton)) {
        setFramePosition(event->globalPosition().toPoint() - *m_grabOffset);
    }
}

void MiniWindow::mouseReleaseEvent(QMouseEvent* event) {
    // In a drag the window makes itself the release does arrive here, so the place is saved at
    // once.
    if (event->button() == Qt::LeftButton && m_grabOffset) {
        m_grabOffset.reset();
        m_dragged = false;
        saveState();
    } else if (event->button() == Qt::RightButton) {
        openMenu(event->globalPosition().toPoint());
    }
}

void MiniWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_opener.open();
    }
}

void MiniWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        const QRect frame = frameGeometry();
        openMenu(frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2));
    }
}

void MiniWindow::closeEvent(QCloseEvent* event) {
    // Saved before the base class handles the close, while the frame position can still be read.
    saveState();
    QRasterWindow::closeEvent(event);
}

void MiniWindow::run(MenuCommand command) {
    switch (command) {
    case MenuCommand::alwaysOnTop:
        setAlwaysOnTop(!m_alwaysOnTop);
        break;
    case MenuCommand::openApp:
        m_opener.open();
        break;
    case MenuCommand::close:
        close();
        break;
    }
}

void MiniWindow::setAlwaysOnTop(bool on) {
    m_alwaysOnTop = on;
    setFlag(Qt::WindowStaysOnTopHint, on);
    saveState();
}

void MiniWindow::saveState() const {
    saveWindowState(m_sharedFolder, framePosition(), m_alwaysOnTop);
}

} // namespace norva::mini::desktop
