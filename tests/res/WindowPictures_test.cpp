// The main window's skin pictures follow the rules its painting relies on:
// nine-grid margins left 25, top 40, right 10, bottom 50; the key colour
// only where the window is cut; a light band under the title text.
#include "PictureChecks.h"
#include "SkinFiles.h"
#include "WindowSkin.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLeft = 25, kTop = 40, kRight = 10, kBottom = 50;
constexpr int kCornerZone = 8;  // key pixels stay within this many pixels of a corner
constexpr Rgba kTitleText = Rgb(40, 50, 100);

TEST(SkinPictures, HaveTheirSizes)
{
    const struct {
        const char* path;
        int width, height;
    } cases[] = {
        {"skin2/standard/windowbk.bmp", 120, 140},
        {"skin2/standard/close_normal.bmp", 36, 24},
        {"skin2/standard/close_over.bmp", 36, 24},
        {"skin2/standard/close_down.bmp", 36, 24},
        {"skin2/mainMenu/menu_item_background.bmp", 48, 48},
        {"skin2/mainMenu/menu_item_hot.bmp", 40, 24},
        {"skin2/mainMenu/menu_sep.bmp", 40, 7},
        {"skin2/mainMenu/menu_item_pup.bmp", 16, 15},
    };
    const auto pictures = SkinPictures();
    ASSERT_EQ(pictures.size(), std::size(cases));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(pictures[i].path, cases[i].path);
        EXPECT_EQ(pictures[i].picture.Width(), cases[i].width);
        EXPECT_EQ(pictures[i].picture.Height(), cases[i].height);
    }
}

TEST(WindowBackground, KeyColourOnlyCutsTheFourCornersRound)
{
    const Canvas bk = DrawWindowBackground();
    EXPECT_TRUE(KeyOnlyInCorners(bk, kCornerZone));
    const std::string topLeft = CornerKeyMask(bk, Corner::TopLeft, kCornerZone);
    EXPECT_TRUE(CornerCutIsRound(topLeft, kCornerZone)) << topLeft;
    for (Corner corner : {Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
        EXPECT_EQ(CornerKeyMask(bk, corner, kCornerZone), topLeft);
}

TEST(WindowBackground, StretchedPartsAreUniformAlongTheirLength)
{
    const Canvas bk = DrawWindowBackground();
    const int w = bk.Width(), h = bk.Height();
    for (int y = 0; y < kTop; ++y)
        EXPECT_TRUE(RowUniform(bk, y, kLeft, w - kRight)) << "top edge row " << y;
    for (int y = h - kBottom; y < h; ++y)
        EXPECT_TRUE(RowUniform(bk, y, kLeft, w - kRight)) << "bottom edge row " << y;
    for (int x = 0; x < kLeft; ++x)
        EXPECT_TRUE(ColumnUniform(bk, x, kTop, h - kBottom)) << "left edge column " << x;
    for (int x = w - kRight; x < w; ++x)
        EXPECT_TRUE(ColumnUniform(bk, x, kTop, h - kBottom)) << "right edge column " << x;
    for (int y = kTop; y < h - kBottom; ++y) {
        EXPECT_TRUE(RowUniform(bk, y, kLeft, w - kRight)) << "centre row " << y;
        EXPECT_EQ(bk.At(kLeft, y), bk.At(kLeft, kTop)) << "centre row " << y;
    }
}

TEST(WindowBackground, TitleTextReadsOnTheBandBehindIt)
{
    // The title is drawn from x 32 in rows 7 to 26: the stretched top edge.
    const Canvas bk = DrawWindowBackground();
    for (int y = 7; y < 27; ++y)
        EXPECT_GE(Contrast(bk.At(kLeft, y), kTitleText), 7.0) << "row " << y;
}

TEST(CloseButton, CornerCutMatchesTheWindowsTopRightCorner)
{
    const Canvas bk = DrawWindowBackground();
    const std::string windowCorner = CornerKeyMask(bk, Corner::TopRight, kCornerZone);
    for (CloseState state : {CloseState::Normal, CloseState::Over, CloseState::Down}) {
        const Canvas close = DrawCloseButton(state);
        EXPECT_EQ(CornerKeyMask(close, Corner::TopRight, kCornerZone), windowCorner);
        EXPECT_TRUE(KeyOnlyInCorners(close, kCornerZone));
        for (Corner other : {Corner::TopLeft, Corner::BottomLeft, Corner::BottomRight})
            EXPECT_EQ(CornerKeyMask(close, other, kCornerZone).find('#'), std::string::npos);
    }
}

TEST(CloseButton, NormalStateBlendsIntoTheTitleBand)
{
    // The button covers client x W-36..W, y 0..24: its last 10 columns lie on
    // the background's unscaled top-right corner, the rest on the top edge.
    const Canvas bk = DrawWindowBackground();
    const Canvas close = DrawCloseButton(CloseState::Normal);
    auto under = [&](int x, int y) {
        const int fromRight = close.Width() - x;
        return fromRight <= kRight ? bk.At(bk.Width() - fromRight, y) : bk.At(kLeft, y);
    };
    for (int y = 0; y < close.Height(); ++y)
        for (int x = 0; x < close.Width(); ++x)
            if (x < 4 || x >= close.Width() - 4 || y < 2) {  // the ring around the cross
                EXPECT_EQ(close.At(x, y), under(x, y)) << x << "," << y;
            }
}

TEST(CloseButton, StatesAreDistinctAndTheCrossShowsInEach)
{
    const Canvas states[] = {DrawCloseButton(CloseState::Normal), DrawCloseButton(CloseState::Over),
                             DrawCloseButton(CloseState::Down)};
    const int cx = 17, cy = 12, fx = 5, fy = 12;  // cross centre; a fill point left of the cross
    for (const Canvas& s : states)
        EXPECT_GE(Contrast(s.At(cx, cy), s.At(fx, fy)), 3.0);
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GE(Contrast(states[i].At(fx, fy), states[j].At(fx, fy)), 1.4) << i << " vs " << j;
}

}  // namespace
