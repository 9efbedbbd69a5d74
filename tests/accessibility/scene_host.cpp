// Shows every scene of the screenshots in turn, in one process, for the
// accessibility walk (walk_scenes.py) to read through the accessibility
// bus. For each scene it prints one line, "scene " and a JSON object: its
// name and the texts a sighted user sees in it; then it waits, answering the
// bus, until a line on its standard input asks for the next scene. A scene
// name prefix given as argument shows only the scenes it starts.

#include "screenshots/scene.h"
#include "support/app_qml_window.h"
#include "support/wait_until.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTextDocumentFragment>
#include <chrono>
#include <cstdio>
#include <exception>
#include <poll.h>
#include <unistd.h>

namespace {

// Whether the QML item asked the accessibility tree to leave it out, as
// pictures drawn with a font do.
bool leftOutOfTree(const QQuickItem& item) {
    for (const QObject* child : item.children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            return child->property("ignored").toBool();
        }
    }
    return false;
}

QString plainTextOf(const QQuickItem& text) {
    const QString shown = text.property("text").toString();
    const int format = text.property("textFormat").toInt();
    constexpr int plainFormat = 0;
    constexpr int autoFormat = 2;
    if (format == plainFormat || (format == autoFormat && !Qt::mightBeRichText(shown))) {
        return shown;
    }
    return QTextDocumentFragment::fromHtml(shown).toPlainText();
}

// The texts a sighted user sees: text items shown, not transparent, with
// some of them inside the window and inside every clipping item around
// them.
void collectShownTexts(const QQuickItem& item, QRectF room, QJsonArray& texts) {
    if (!item.isVisible() || item.opacity() <= 0) {
        return;
    }
    const QRectF box = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    if (item.clip()) {
        room &= box;
    }
    if (item.inherits("QQuickText") && !leftOutOfTree(item) &&
        item.property("color").value<QColor>().alpha() > 0 && room.intersects(box)) {
        const QString text = plainTextOf(item).simplified();
        if (!text.isEmpty()) {
            texts.append(QJsonObject{
                {"text", text},
                {"objectName", item.objectName()},
                {"parent", item.parentItem() ? item.parentItem()->objectName() : QString()}});
        }
    }
    for (const QQuickItem* child : item.childItems()) {
        collectShownTexts(*child, room, texts);
    }
}

bool lineWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

// Waits, answering the bus meanwhile, for the walk to ask for the next
// scene; false when it ended instead.
bool nextAsked() {
    norva::testing::waitUntil(lineWaiting, 120000);
    char line[64];
    return lineWaiting() && std::fgets(line, sizeof line, stdin) != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QString only = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        for (const norva::testing::Scene& scene : norva::testing::everyScene()) {
            if (!scene.name.startsWith(only)) {
                continue;
            }
            {
                norva::testing::AppQmlWindow window(false, norva::Brightness::light,
                                                    scene.syncServer);
                // The tree needs the transitions ended, not the canvases drawn.
                norva::testing::showScene(window, scene, std::chrono::milliseconds(250));
                QJsonArray texts;
                const QQuickItem& content = *window.window().contentItem();
                collectShownTexts(content, QRectF(QPointF(), window.window().size()), texts);
                const QJsonObject shown{{"name", scene.name}, {"texts", texts}};
                std::printf("scene %s\n",
                            QJsonDocument(shown).toJson(QJsonDocument::Compact).data());
                std::fflush(stdout);
                if (!nextAsked()) {
                    return 1;
                }
            }
            // What the window handed to deleteLater goes with it, not at the
            // end, where no event loop would take it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scene host: %s\n", error.what());
        return 1;
    }
    std::printf("done\n");
    return 0;
}
