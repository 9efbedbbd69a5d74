// Times the app's home screen, started on the engine as norva starts it, on
// whatever database the environment points it at (bench/home_screen.sh seeds
// one): prints "first frame" once the first frame with day tiles is on
// screen, then scrolls the day list from top to bottom by one screen height
// per frame and prints how long each frame took to reach the screen. With
// HOME_SCROLL_FIRST_FRAME_ONLY set it ends after the first frame.
// Usage: home_scroll [APP ARGUMENTS...]

#include "engine/engine.h"
#include "engine/view_controller.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Drives the scroll one frame at a time: each step moves the list and waits
// until that frame was swapped.
class Scroller : public QObject {
public:
    Scroller(QQuickWindow& window, QQuickItem& list)
        : m_window(window)
        , m_list(list) {
        connect(&window, &QQuickWindow::frameSwapped, this, [this] { frameSwapped(); });
    }

    void start() { step(); }

private:
    void step() {
        const qreal top = -m_list.property("topMargin").toReal();
        const qreal bottom = m_list.property("contentHeight").toReal() +
                             m_list.property("bottomMargin").toReal() - m_list.height() + top;
        const qreal now = m_list.property("contentY").toReal();
        if (now >= bottom - 0.5) {
            finish();
            return;
        }
        m_list.setProperty("contentY", std::min(bottom, now + m_list.height()));
        m_frame.start();
        m_waiting = true;
        m_window.update();
    }

    void frameSwapped() {
        if (!m_waiting) {
            return;
        }
        m_waiting = false;
        m_times.push_back(static_cast<double>(m_frame.nsecsElapsed()) / 1e6);
        // On the next turn, so that the swap has fully returned.
        QTimer::singleShot(0, this, [this] { step(); });
    }

    void finish() {
        for (const double time : m_times) {
            std::printf("frame %.3f\n", time);
        }
        std::printf("scrolled to %.0f with %d tiles\n", m_list.property("contentY").toReal(),
                    m_list.property("count").toInt());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    QQuickWindow& m_window;
    QQuickItem& m_list;
    QElapsedTimer m_frame;
    bool m_waiting = false;
    std::vector<double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    norva::engine::ViewController view(
        std::make_unique<norva::engine::Engine>(norva::engine::EngineProject::fromDataFolder(
            NORVA_DATA_DIR, norva::engine::EngineProject::programArguments())),
        480, 800);
    if (!view.engine()) {
        std::fprintf(stderr, "home_scroll: %s\n", qPrintable(view.startError()));
        return 1;
    }
    QQuickWindow& window = *view.view();
    window.show();

    std::unique_ptr<Scroller> scroller;
    bool shown = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (shown) {
            return;
        }
        QQuickItem* list = findItem(view.rootItem(), QStringLiteral("home-day-list"));
        if (!list || list->property("count").toInt() == 0 || !list->isVisible()) {
            return;
        }
        shown = true;
        std::printf("first frame\n");
        std::fflush(stdout);
        if (qEnvironmentVariableIsSet("HOME_SCROLL_FIRST_FRAME_ONLY")) {
            QTimer::singleShot(0, &window, [] { QCoreApplication::exit(0); });
            return;
        }
        scroller = std::make_unique<Scroller>(window, *list);
        QTimer::singleShot(0, scroller.get(), [&] { scroller->start(); });
    });
    return QGuiApplication::exec();
}
