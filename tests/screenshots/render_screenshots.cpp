// Draws every shared component and each screen in its states, in light and
// dark and in English and Chinese, into one picture per variant, and lays
// the four side by side on a contact sheet per scene (components.png,
// detail-countdown.png, ...) in the folder given.

#include "screenshots/scene.h"
#include "support/app_qml_window.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

using norva::Brightness;

// The name serves twice: at the end of each picture's file name and as its caption on the contact
// sheet.
struct Variant {
    const char* name;
    bool chinese;
    Brightness brightness;
};

// The order fixes the contact sheet: light above dark, English left of Chinese. contactSheet takes
// captions from here by index, so pictures must be drawn in this order and there can be no more of
// them than entries here.
constexpr Variant variants[] = {
    {"light-en", false, Brightness::light},
    {"light-zh", true, Brightness::light},
    {"dark-en", false, Brightness::dark},
    {"dark-zh", true, Brightness::dark},
};

// Lets enter transitions and first paints of canvases settle.
void settle(norva::testing::AppQmlWindow& window) {
    QElapsedTimer timer;
    timer.start();
    // The condition watches only the clock, not the page, so it holds once more than 600 ms have
    // passed.
    norva::testing::waitUntil([&timer] { return timer.elapsed() > 600; });
    window.waitForFrame();
}

// Each picture gets a window of its own, built for its variant and the scene's sync server.
QImage render(const Variant& variant, const norva::testing::Scene& scene) {
    norva::testing::AppQmlWindow window(variant.chinese, variant.brightness, scene.syncServer);
    // Before show, so that the stored days and the route are in place when the page loads.
    scene.prepare(window);
    window.show(scene.page, scene.size);
    // The first wait lets afterShown find its items on a finished page; the second lets what it
    // did, such as an opened dialog, finish before the picture is taken.
    settle(window);
    scene.afterShown(window);
    settle(window);
    return window.window().grabWindow();
}

// Gathers the same sets in the same order as everyScene, but separately: a set added there is
// drawn here only once it is added here too.
std::vector<norva::testing::Scene> scenes() {
    std::vector<norva::testing::Scene> all{{
        .name = QStringLiteral("components"),
        .page = QUrl::fromLocalFile(QStringLiteral(NORVA_GALLERY_QML)),
        .size = QSize(),
        // A page to go back to, so that a frame without navigation shows
        // its back button.
        .prepare = [](norva::testing::AppQmlWindow& window) { window.router().push("/search"); },
    }};
    // The returned vector lives until its loop ends, so the scenes can be moved out of it without
    // copying their functions.
    for (auto& scene : norva::testing::detailScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::homeScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::formScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::lunarScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::categoriesScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::searchScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::settingsScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::accountScenes()) {
        all.push_back(std::move(scene));
    }
    for (auto& scene : norva::testing::widthScenes()) {
        all.push_back(std::move(scene));
    }
    return all;
}

// The pictures in a grid of two columns, each under its name.
QImage contactSheet(const std::vector<QImage>& pictures) {
    constexpr int gap = 24;
    constexpr int captionHeight = 32;
    // Every cell is as large as the widest and the highest picture need; a smaller picture sits at
    // its cell's top left.
    int cellWidth = 0;
    int cellHeight = 0;
    for (const QImage& picture : pictures) {
        cellWidth = std::max(cellWidth, picture.width());
        cellHeight = std::max(cellHeight, picture.height());
    }
    // Rounds up, so an odd picture still gets a row: 3 pictures take 2 rows, and so do 4.
    const int rows = static_cast<int>((pictures.size() + 1) / 2);
    // Four pictures of 420 by 860 give a width of 24 + 2 * 444 = 912 and a height of 24 + 2 * 916
    // = 1856.
    QImage sheet(gap + 2 * (cellWidth + gap), gap + rows * (captionHeight + cellHeight + gap),
                 QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the gaps need a colour before anything is painted.
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Even places go left and odd ones right. With those same sizes, picture 3 starts at x =
        // 24 + 444 = 468 and y = 24 + 916 = 940.
        const int x = gap + static_cast<int>(i % 2) * (cellWidth + gap);
        const int y = gap + static_cast<int>(i / 2) * (captionHeight + cellHeight + gap);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x, y, cellWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromLatin1(variants[i].name));
        painter.drawImage(x, y + captionHeight, pictures[i]);
    }
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    // Qt takes its own options, such as -platform, out of argc and argv here, so the arguments are
    // counted only afterwards.
    QGuiApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SCENE_NAME_PREFIX]\n", argv[0]);
        return 2;
    }
    // Drawing every scene takes minutes: a prefix draws only those it starts.
    const QString only = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QDir output(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder itself, with any parents it lacks.
    output.mkpath(QStringLiteral("."));
    try {
        for (const norva::testing::Scene& scene : scenes()) {
            // Without a prefix every scene passes. With form-picker, the wide and narrow picker
            // scenes are drawn, and form-picker-years-narrow and form-picker-months-wide too.
            if (!scene.name.startsWith(only)) {
                continue;
            }
            std::vector<QImage> pictures;
            for (const Variant& variant : variants) {
                pictures.push_back(render(variant, scene));
                // Gives form-new-wide-light-en.png, for example; the sheet below is
                // form-new-wide.png, so the two never share a name.
                const QString name = QStringLiteral("%1-%2.png").arg(scene.name, variant.name);
                pictures.back().save(output.filePath(name));
            }
            const QString sheet = output.filePath(scene.name + QStringLiteral(".png"));
            // A sheet that cannot be written ends the run with 1, leaving later scenes undrawn;
            // wrong arguments end it with 2.
            if (!contactSheet(pictures).save(sheet)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(sheet));
                return 1;
            }
            std::printf("%s\n", qPrintable(sheet));
        }
    } catch (const std::exception& error) {
        // An exception from any scene stops the whole run, while sheets already saved stay in the
        // folder.
        std::fprintf(stderr, "screenshots: %s\n", error.what());
        return 1;
    }
    return 0;
}
