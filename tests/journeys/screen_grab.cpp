// Saves what the display shows as a PNG: the journeys' pictures of each step.
// Given a rectangle too, prints its mean brightness (0 to 255), by which a
// journey tells a dark drawing from a light one.
// Usage: journey_screen_grab FILE.png [X Y WIDTH HEIGHT]

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

namespace {

long meanBrightness(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) {
        return -1;
    }
    long long sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            sum += qGray(image.pixel(x, y));
        }
    }
    return static_cast<long>(sum / (static_cast<long long>(inside.width()) * inside.height()));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 6) {
        std::fputs("Usage: journey_screen_grab FILE.png [X Y WIDTH HEIGHT]\n", stderr);
        return 2;
    }
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (!screen.save(QString::fromLocal8Bit(argv[1]))) {
        return 1;
    }
    if (argc == 6) {
        const QRect area(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::atoi(argv[5]));
        std::printf("%ld\n", meanBrightness(screen, area));
    }
    return 0;
}
