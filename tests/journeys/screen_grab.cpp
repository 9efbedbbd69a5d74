// Saves what the display shows as a PNG: the journeys' pictures of each step.
// Usage: journey_screen_grab FILE.png

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("Usage: journey_screen_grab FILE.png\n", stderr);
        return 2;
    }
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
