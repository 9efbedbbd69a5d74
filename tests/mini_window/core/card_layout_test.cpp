/*
 * Checks the figures that layoutFor and lookFor derive from a CardModel, without drawing anything.
 * The model's flags choose which parts a layout has, and the parts left out are empty optionals;
 * the width moves only the right-hand edges.
 */
#include "card_layout.h"

#include <gtest/gtest.h>

namespace norva::mini {
namespace {

// A new CardModel is in the loading state, so that flag has to be cleared before any other layout
// can be seen.
CardModel readyCard(bool pinned, bool band) {
    CardModel card;
    card.loading = false;
    card.pinned = pinned;
    card.hasBand = band;
    return card;
}

bool same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MiniWindowLayout, PlacesEachCardsElements) {
    const CardLayout loading = layoutFor(CardModel{}, 320);
    ASSERT_EQ(loading.placeholders.size(), 3u);
    EXPECT_TRUE(same(loading.placeholders[1], Rect{16, 44, 140, 58}));
    EXPECT_FALSE(loading.title);

    CardModel empty;
    empty.loading = false;
    empty.empty = true;
    const CardLayout emptyLayout = layoutFor(empty, 320);
    EXPECT_TRUE(same(*emptyLayout.title, Rect{16, 66, 304, 94}));
    EXPECT_TRUE(same(*emptyLayout.caption, Rect{16, 94, 304, 118}));
    EXPECT_FALSE(emptyLayout.number);

    const CardLayout pinned = layoutFor(readyCard(true, true), 320);
    EXPECT_TRUE(same(*pinned.band, Rect{0, 0, 320, 28}));
    // The title ends at 284 instead of 304, which leaves 8 pixels before the mark at 292.
    EXPECT_TRUE(same(*pinned.title, Rect{16, 40, 284, 68}));
    EXPECT_EQ(pinned.pinnedMark, (Point{292, 42}));
    EXPECT_EQ(pinned.number, (Point{16, 68}));
    EXPECT_TRUE(same(*pinned.caption, Rect{16, 122, 304, 146}));

    // With a width of 20 the right edge would be 20 - 16 = 4, left of the start at 16. It is held
    // at 16, so the title gets no width rather than a negative one.
    const CardLayout plain = layoutFor(readyCard(false, false), 20);
    EXPECT_FALSE(plain.band);
    EXPECT_FALSE(plain.pinnedMark);
    EXPECT_TRUE(same(*plain.title, Rect{16, 40, 16, 68}));
}

TEST(MiniWindowLayout, DimsOnlyAnOfflineReadyCard) {
    CardModel card = readyCard(false, false);
    card.offline = true;
    card.dark = true;
    card.english = false;
    const WindowLook look = lookFor(card);
    EXPECT_EQ(look.opacity, 217);
    EXPECT_TRUE(look.darkTitleBar);
    EXPECT_EQ(look.title, "澜记");
    // The card is still offline, but an empty card stays opaque.
    card.empty = true;
    EXPECT_EQ(lookFor(card).opacity, 255);
    EXPECT_EQ(coloursFor(true).background, (Rgb{0x18, 0x18, 0x1B}));
    EXPECT_EQ(coloursFor(false).secondary, (Rgb{0x6B, 0x66, 0x5E}));
}

} // namespace
} // namespace norva::mini
