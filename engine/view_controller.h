#pragma once

#include "engine/engine.h"

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <memory>

namespace norva::engine {

// The engine's view: a Qt Quick window of its own that the app puts its
// root item into, and that tells when its frames have been drawn. Creating
// one starts the engine.
class ViewController final : public QObject {
    Q_OBJECT
public:
    // Without a loadable app, engine() and view() are none.
    ViewController(std::unique_ptr<Engine> engine, int width, int height);
    ~ViewController() override;

    Engine* engine() const { return m_engine.get(); }
    QQuickWindow* view() const { return m_view.get(); }
    // Why there is no engine, when there is none.
    const QString& startError() const { return m_startError; }

    // The app's root item, made to fill the view.
    void setRootItem(QQuickItem* item);
    QQuickItem* rootItem() const { return m_rootItem; }

    // Runs `callback` once, after the next frame is on screen.
    void onNextFrame(std::function<void()> callback);
    void forceRedraw();

    bool firstFrameDrawn() const { return m_firstFrameDrawn; }

signals:
    void rootItemSet();
    void firstFrame();

private:
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<QQuickWindow> m_view;
    QQuickItem* m_rootItem = nullptr;
    QString m_startError;
    bool m_firstFrameDrawn = false;
};

} // namespace norva::engine
