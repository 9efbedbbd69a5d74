/*
 * Paints cards into an image in memory and checks its pixels, so no window is needed.
 * CardPainterTest runs each of its tests in light and dark, taking the expected colours from
 * coloursFor. Where the result is known exactly, pixels are compared one by one; where it depends
 * on the font, a test only asks whether an area is plain background or holds some ink. The tests
 * outside the fixture mostly compare two renderings with each other. The last one writes pictures
 * to a folder and compares them with nothing.
 */
#include "card_layout.h"
#include "card_painter.h"
#include "snapshot_files.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace norva::mini::desktop {
namespace {

constexpr int width = 320;
constexpr int height = 150;

QImage rendered(const CardModel& card) {
    const CardFonts fonts;
    QImage image(width, height, QImage::Format_RGB32);
    // Magenta is not a colour of the card, so any spot the painter forgets fails the comparison
    // with the background.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    paintCard(painter, card, width, fonts);
    return image;
}

CardModel readyCard(bool dark, std::string title = "Trip to the sea") {
    CardModel card;
    card.loading = false;
    card.dark = dark;
    card.title = std::move(title);
    card.number = "12";
    card.caption = "12 days left";
    return card;
}

// qRgb sets full opacity, which is also what pixel() returns for an RGB32 image, so the two can be
// compared directly.
QRgb rgbOf(Rgb colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

// Whether every pixel of `area` has the colour.
bool filledWith(const QImage& image, const QRect& area, QRgb colour) {
    // bottom() and right() of a QRect are the last row and column inside it, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

class CardPainterTest : public ::testing::TestWithParam<bool> {
protected:
    // These are initialised in the order they are declared, each from the one before, so the order
    // must stay.
    bool dark = GetParam();
    CardColours colours = coloursFor(dark);
    QRgb background = rgbOf(colours.background);
};

TEST_P(CardPainterTest, DrawsTheGradientBandPixelForPixelFromCornerToCorner) {
    CardModel card = readyCard(dark);
    card.hasBand = card.gradient = true;
    card.bandStart = card.band = {0x8E, 0xC8, 0xE6};
    card.bandEnd = {0x1D, 0x4E, 0x89};
    const QImage image = rendered(card);

    EXPECT_EQ(image.pixel(0, 0), qRgb(0x8E, 0xC8, 0xE6));
    EXPECT_EQ(image.pixel(width - 1, 27), qRgb(0x1D, 0x4E, 0x89));
    // The same function the layout code offers gives the expected pixels, so scaling or smoothing
    // on the way to the image would show up.
    const std::vector<std::uint8_t> pixels =
        gradientPixels(width, 28, card.bandStart, card.bandEnd);
    int different = 0;
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < width; ++x) {
            // The bytes are stored as blue, green, red, and qRgb takes red first.
            const std::uint8_t* bgr = &pixels[static_cast<std::size_t>(y * width + x) * 4];
            different += image.pixel(x, y) != qRgb(bgr[2], bgr[1], bgr[0]);
        }
    }
    // Counting the differences gives one failure with their number instead of up to 8960 single
    // ones.
    EXPECT_EQ(different, 0);
    // The 12 rows between the band and the title line must stay clear.
    EXPECT_TRUE(filledWith(image, QRect(0, 28, width, 12), background));
}

TEST_P(CardPainterTest, FillsASolidBandAndLeavesItOutWithoutOne) {
    CardModel card = readyCard(dark);
    card.hasBand = true;
    card.band = {0xE9, 0x89, 0x7A};
    EXPECT_TRUE(filledWith(rendered(card), QRect(0, 0, width, 28), qRgb(0xE9, 0x89, 0x7A)));

    card.hasBand = false;
    // Without a band the title does not move up: all 40 rows above it are background.
    EXPECT_TRUE(filledWith(rendered(card), QRect(0, 0, width, 40), background));
}

TEST_P(CardPainterTest, ShowsOnlyTheThreeBlocksWhileLoading) {
    CardModel card;
    card.dark = dark;
    card.title = "not shown";
    // The blocks have the sizes layoutFor gives for a loading card. Comparing whole images also
    // proves that the title set above isn't drawn anywhere.
    QImage expected(width, height, QImage::Format_RGB32);
    expected.fill(background);
    QPainter blocks(&expected);
    for (const QRect& block :
         {QRect(0, 0, width, 28), QRect(16, 44, 124, 14), QRect(16, 72, 64, 36)}) {
        blocks.fillRect(block, rgbOf(colours.placeholder));
    }
    // Finishes the painting before the image is compared.
    blocks.end();

    EXPECT_EQ(rendered(card), expected);
}

TEST_P(CardPainterTest, KeepsTheTitlesAndCaptionsInsideTheirLines) {
    CardModel card = readyCard(dark, "A title far too long to fit on the card in one line");
    card.caption = "Travel · a caption that also runs on far beyond the right edge";
    const QImage image = rendered(card);

    // Right of the text column, nothing but background.
    EXPECT_TRUE(filledWith(image, QRect(width - 16, 28, 16, height - 28), background));
    // The two lines must hold some ink, or a card without any text would pass the check above.
    EXPECT_FALSE(filledWith(image, QRect(16, 40, width - 32, 28), background));
    EXPECT_FALSE(filledWith(image, QRect(16, 122, width - 32, 24), background));
}

TEST_P(CardPainterTest, EndsALongTitleBeforeThePinnedMark) {
    CardModel card = readyCard(dark, "A title far too long to fit on the card in one line");
    // The 8 columns from 284 to 291, between the end of a pinned card's title and its mark.
    // Without the pin the long title has to reach into them, which shows that the title really is
    // long enough for the check below.
    const QRect beforeMark(width - 36, 40, 8, 28);
    EXPECT_FALSE(filledWith(rendered(card), beforeMark, background));

    card.pinned = true;
    const QImage pinned = rendered(card);
    EXPECT_TRUE(filledWith(pinned, beforeMark, background));
    EXPECT_FALSE(filledWith(pinned, QRect(width - 28, 40, 16, 28), background));
}

TEST_P(CardPainterTest, DrawsTheEmptyAndErrorCardsLowerWithoutACount) {
    CardModel card;
    card.loading = false;
    card.dark = dark;
    card.title = "Choose a day";
    // Just one of the two flags is set at a time, and both cards must look alike in these areas.
    for (const bool error : {false, true}) {
        card.empty = !error;
        card.error = error;
        const QImage image = rendered(card);
        EXPECT_TRUE(filledWith(image, QRect(0, 0, width, 66), background));
        EXPECT_FALSE(filledWith(image, QRect(16, 66, width - 32, 28), background));
        // The model has no caption, so everything below the title line is background, the place of
        // the count included.
        EXPECT_TRUE(filledWith(image, QRect(0, 94, width, height - 94), background));
    }
}

// The generator makes the test names end in Light or Dark instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Appearances, CardPainterTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

// Each character becomes a blank of its own, so the pair \r\n leaves two.
TEST(CardPainter, DrawsLineBreaksInATitleAsBlanks) {
    EXPECT_EQ(rendered(readyCard(false, "Trip\r\nto\tsea")),
              rendered(readyCard(false, "Trip  to sea")));
}

// If the ampersand were swallowed, as in menu texts that use it to mark a shortcut, the two cards
// would be the same.
TEST(CardPainter, ShowsAnAmpersandAsItIs) {
    EXPECT_NE(rendered(readyCard(false, "R&D")), rendered(readyCard(false, "RD")));
}

TEST(CardPainter, HasGlyphsForChineseTexts) {
    // Characters without a glyph all come out as the same box.
    EXPECT_NE(rendered(readyCard(false, "生日")), rendered(readyCard(false, "节日")));
}

// The ready card as people see it, kept for a look.
TEST(CardPainter, SavesScreenshotsOfAReadyCard) {
    const QString folder = QStringLiteral(NORVA_SCREENSHOTS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The system is set to light and English, so the dark and the Chinese pictures depend on what
    // their snapshots say.
    const SystemFacts facts{false, true,
                            LocalDate{QDate::currentDate().year(), QDate::currentDate().month(),
                                      QDate::currentDate().day()}};
    struct Shot {
        const char* name;
        std::string snapshot;
    };
    const Shot shots[] = {
        {"linux_card_en_light",
         testing::readySnapshot("en", "light", "Trip to the sea", "sunrise")},
        {"linux_card_en_dark",
         testing::readySnapshot("en", "dark", "Mum's birthday & party", "ocean")},
        {"linux_card_zh_light", testing::readySnapshot("zh", "light", "妈妈的生日", "duskGlow")},
        {"linux_card_zh_dark",
         testing::readySnapshot("zh", "dark", "去海边旅行 Trip", "coral", false)},
    };
    for (const Shot& shot : shots) {
        const CardModel card = reload(shot.snapshot, facts);
        ASSERT_FALSE(card.loading) << shot.name;
        // The ending of the file name tells Qt to write a PNG; save returns false if it can't.
        EXPECT_TRUE(rendered(card).save(folder + '/' + shot.name + ".png")) << shot.name;
    }
}

} // namespace
} // namespace norva::mini::desktop
