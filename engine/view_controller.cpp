#include "engine/view_controller.h"

namespace norva::engine {

ViewController::ViewController(std::unique_ptr<Engine> engine, int width, int height)
    : m_engine(std::move(engine)) {
    if (!m_engine) {
        m_startError = QStringLiteral("no engine");
        return;
    }
    m_view = std::make_unique<QQuickWindow>();
    m_view->resize(width, height);
    m_engine->m_viewController = this;
    // The render thread signals a swapped frame; the view hears of it on
    // its own thread.
    connect(
        m_view.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            if (!m_firstFrameDrawn) {
                m_firstFrameDrawn = true;
                emit firstFrame();
            }
        },
        Qt::QueuedConnection);
    if (!m_engine->run()) {
        m_startError = m_engine->loadError();
        m_engine->m_viewController = nullptr;
        m_view.reset();
        m_engine.reset();
    }
}

ViewController::~ViewController() {
    // The app's items belong to the QML engine; they go before the window
    // and the engine that hold them.
    if (m_rootItem) {
        m_rootItem->setParentItem(nullptr);
        delete m_rootItem;
    }
    m_view.reset();
    if (m_engine) {
        m_engine->m_viewController = nullptr;
    }
}

void ViewController::setRootItem(QQuickItem* item) {
    m_rootItem = item;
    item->setParentItem(m_view->contentItem());
    const auto fill = [this] {
        if (m_rootItem) {
            m_rootItem->setSize(m_view->contentItem()->size());
        }
    };
    connect(m_view->contentItem(), &QQuickItem::widthChanged, m_rootItem, fill);
    connect(m_view->contentItem(), &QQuickItem::heightChanged, m_rootItem, fill);
    fill();
    emit rootItemSet();
}

void ViewController::onNextFrame(std::function<void()> callback) {
    // Frames swapped before the disconnection may still be queued: only the
    // first one runs the callback.
    auto pending = std::make_shared<std::function<void()>>(std::move(callback));
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        m_view.get(), &QQuickWindow::frameSwapped, this,
        [connection, pending] {
            disconnect(*connection);
            if (auto run = std::exchange(*pending, nullptr)) {
                run();
            }
        },
        Qt::QueuedConnection);
    forceRedraw();
}

void ViewController::forceRedraw() {
    if (m_view) {
        m_view->update();
    }
}

} // namespace norva::engine
