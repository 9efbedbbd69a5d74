// The yardstick of the start-up benchmark: the least a Qt Quick program of
// this tree does to show a window with a short list of English and Chinese
// text. It prints "first frame" once its first frame is on screen and ends.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

namespace {

constexpr const char* listView = R"(
import QtQuick
import QtQuick.Controls.Basic

ListView {
    model: 20
    delegate: ItemDelegate {
        required property int index
        width: ListView.view.width
        text: (index % 2 ? "纪念日 " : "Anniversary ") + index + (index % 2 ? " · 还有 12 天" : " · 12 days left")
    }
}
)";

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(1280, 720);
    window.setTitle(QStringLiteral("Minimal"));

    QQmlComponent component(&engine);
    component.setData(listView, QUrl());
    auto* list = qobject_cast<QQuickItem*>(component.create());
    if (!list) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    list->setParentItem(window.contentItem());
    list->setSize(window.size());

    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &application,
        [] {
            std::printf("first frame\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
    window.show();
    return QGuiApplication::exec();
}
