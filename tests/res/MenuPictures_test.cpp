// The menu pictures are laid out as the menu painting cuts them: frame band
// 3, frame corners 6 x 6, content margins 26/6/6/6, item caps 5 wide with a
// 2-column stretched middle, the item backdrop taken from rows 6 on, and an
// arrow recoloured by XOR (black becomes the menu-text colour).
#include "MenuSkin.h"
#include "PictureChecks.h"

#include <gtest/gtest.h>

namespace {

constexpr int kBand = 3, kCorner = 6, kCap = 5;
constexpr int kIconColumn = 26, kContentInset = 6;  // content margins: left, and top/right/bottom
constexpr Rgba kBlack = Rgb(0, 0, 0);

bool InBand(const Canvas& c, int x, int y)
{
    return x < kBand || y < kBand || x >= c.Width() - kBand || y >= c.Height() - kBand;
}

TEST(MenuBackground, KeyColourOnlyRoundsTheFrameCorners)
{
    const Canvas bk = DrawMenuBackground();
    EXPECT_TRUE(KeyOnlyInCorners(bk, kCorner));
    for (int y = 0; y < bk.Height(); ++y)
        for (int x = 0; x < bk.Width(); ++x)
            if (IsKey(bk.At(x, y))) {
                EXPECT_TRUE(InBand(bk, x, y)) << "key in the client part of a corner at " << x << "," << y;
            }
    const std::string topLeft = CornerKeyMask(bk, Corner::TopLeft, kCorner);
    EXPECT_TRUE(CornerCutIsRound(topLeft, kCorner)) << topLeft;
    for (Corner corner : {Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
        EXPECT_EQ(CornerKeyMask(bk, corner, kCorner), topLeft);
}

TEST(MenuBackground, FrameEdgeStripsTileSeamlessly)
{
    const Canvas bk = DrawMenuBackground();
    const int w = bk.Width(), h = bk.Height();
    for (int i = 0; i < kBand; ++i) {
        EXPECT_TRUE(ColumnUniform(bk, i, kCorner, h - kCorner)) << "left strip " << i;
        EXPECT_TRUE(ColumnUniform(bk, w - 1 - i, kCorner, h - kCorner)) << "right strip " << i;
        EXPECT_TRUE(RowUniform(bk, i, kCorner, w - kCorner)) << "top strip " << i;
        EXPECT_TRUE(RowUniform(bk, h - 1 - i, kCorner, w - kCorner)) << "bottom strip " << i;
    }
}

TEST(MenuBackground, ContentAreaIsOneColourAndHoldsAnItemsRows)
{
    // Client background and every unselected item are cut from the content
    // area (items from row 6, as tall as the selected-item picture): one
    // colour makes them meet without seams wherever an item falls.
    const Canvas bk = DrawMenuBackground();
    const Rgba body = bk.At(kBand, kBand);
    EXPECT_FALSE(IsKey(body));
    EXPECT_GE(Contrast(body, kBlack), 12.0);  // black item text
    for (int y = kBand; y < bk.Height() - kBand; ++y)
        for (int x = kBand; x < bk.Width() - kBand; ++x)
            ASSERT_EQ(bk.At(x, y), body) << x << "," << y;
    EXPECT_LE(kContentInset + DrawMenuHot().Height(), bk.Height() - kBand);
    // Columns of an item: icon column, a 2-column stretched strip, then the right part.
    EXPECT_GE(bk.Width() - kBand - kContentInset, kBand + kIconColumn + 2);
}

TEST(MenuItemSlices, KeyOnlyInTheCapsAndTheMiddleStripIsEven)
{
    const struct {
        const char* name;
        Canvas picture;
    } cases[] = {{"hot", DrawMenuHot()}, {"separator", DrawMenuSeparator()}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Canvas& c = t.picture;
        ASSERT_GE(c.Width(), 2 * kCap + 2);
        for (int y = 0; y < c.Height(); ++y) {
            for (int x = kCap; x < c.Width() - kCap; ++x)
                EXPECT_FALSE(IsKey(c.At(x, y))) << x << "," << y;
            EXPECT_EQ(c.At(kCap, y), c.At(kCap + 1, y)) << "row " << y;
        }
        EXPECT_TRUE(IsKey(c.At(0, 0)));
        EXPECT_TRUE(IsKey(c.At(c.Width() - 1, c.Height() - 1)));
    }
}

TEST(MenuHot, IsTheItemHeightAndLightUnderBlackText)
{
    const Canvas hot = DrawMenuHot();
    EXPECT_GE(hot.Height(), 20);  // a 9-point menu font with room above and below
    const Rgba body = DrawMenuBackground().At(kBand, kBand);
    const Rgba middle = hot.At(kCap, hot.Height() / 2);
    EXPECT_NE(middle, body);
    for (int y = 2; y < hot.Height() - 2; ++y)
        EXPECT_GE(Contrast(hot.At(kCap, y), kBlack), 12.0) << "row " << y;
}

TEST(MenuSeparator, OneLineOnTheMenuBody)
{
    const Canvas sep = DrawMenuSeparator();
    const Rgba body = DrawMenuBackground().At(kBand, kBand);
    EXPECT_LT(sep.Height(), DrawMenuHot().Height());
    int lines = 0;
    for (int y = 0; y < sep.Height(); ++y)
        if (sep.At(kCap, y) != body) {
            ++lines;
            EXPECT_GE(Contrast(sep.At(kCap, y), body), 1.3) << "row " << y;
        }
    EXPECT_EQ(lines, 1);
}

TEST(MenuArrow, BlackRightPointingTriangleOnKey)
{
    const Canvas arrow = DrawMenuArrow();
    EXPECT_LE(arrow.Height(), DrawMenuHot().Height());
    int first = -1, last = -1, left = -1;
    std::vector<int> widths;
    for (int y = 0; y < arrow.Height(); ++y) {
        int width = 0, start = -1;
        for (int x = 0; x < arrow.Width(); ++x) {
            const Rgba p = arrow.At(x, y);
            ASSERT_TRUE(IsKey(p) || p == kBlack) << x << "," << y;  // a grey would XOR into a stray colour
            if (p == kBlack) {
                if (start < 0)
                    start = x;
                EXPECT_EQ(x, start + width) << "one run a row, row " << y;
                ++width;
            }
        }
        if (width == 0)
            continue;
        if (first < 0) {
            first = y;
            left = start;
        }
        if (last >= 0) {
            EXPECT_EQ(y, last + 1) << "rows without gaps";
        }
        EXPECT_EQ(start, left) << "a straight left side, row " << y;
        last = y;
        widths.push_back(width);
    }
    ASSERT_GE(widths.size(), 5u);
    EXPECT_EQ(first, arrow.Height() - 1 - last) << "centred vertically";
    const std::size_t mid = widths.size() / 2;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_EQ(widths[i], widths[widths.size() - 1 - i]);
        if (i < mid) {
            EXPECT_LT(widths[i], widths[i + 1]);
        }
    }
    EXPECT_LT(left + widths[mid], arrow.Width()) << "room right of the point";
}

}  // namespace
