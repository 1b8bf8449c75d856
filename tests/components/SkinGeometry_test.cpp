// The skin's pure geometry: the nine parts of a nine-grid picture and the
// runs of non-key pixels that make a window region.
#include "NineGrid.h"
#include "OpaqueRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- uniform parts ----

TEST(UniformBox, OneValueAcrossTheBoxIgnoringTheTopByte)
{
    // 4 x 3: a 2 x 2 block of 7s (one with a different top byte) at the right.
    const uint32_t pixels[] = {1, 2, 7, 0xFF000007u,
                               3, 4, 7, 7,
                               5, 6, 8, 7};
    // Boxes are left, top, right, bottom with the last two exclusive. {2, 0, 4, 2} reads the four
    // 7s, while one more row takes in the 8 and is no longer uniform.
    struct {
        GridBox box;
        bool uniform;
        uint32_t value;
    } cases[] = {
        {{2, 0, 4, 2}, true, 7},
        {{2, 0, 4, 3}, false, 0},  // the 8 below
        {{0, 0, 1, 1}, true, 1},
        {{1, 1, 1, 2}, false, 0},  // empty
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(UniformBox(pixels, 4, c.box, value), c.uniform);
        // The value is compared for uniform boxes alone; what it holds after a false result is
        // left open.
        if (c.uniform) {
            EXPECT_EQ(value, c.value);
        }
    }
}

// ---- nine-grid parts ----

struct GridCase {
    const char* name;
    int imageWidth, imageHeight;
    GridBox destination, margins;
    // Part i of an axis runs from cut i to cut i + 1. The cuts 0, 4, 24, 30 mean a left border of
    // 4, a middle of 20 and a right border of 6.
    int sourceX[4], sourceY[4];  // the cuts of each axis
    int destX[4], destY[4];
};

// The parts the cuts describe, empty ones left out, row by row.
std::vector<GridPart> PartsFromCuts(const GridCase& c)
{
    // Builds the expected parts from the written cuts alone, so the margin arithmetic under test
    // is not repeated here.
    std::vector<GridPart> parts;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            GridPart p{{c.sourceX[col], c.sourceY[row], c.sourceX[col + 1], c.sourceY[row + 1]},
                       {c.destX[col], c.destY[row], c.destX[col + 1], c.destY[row + 1]}};
            // A part needs area on both sides. With the destination cuts 0, 2, 2, 5 and 0, 1, 1, 4
            // the middle column and row vanish and four corners remain.
            if (p.source.Width() > 0 && p.source.Height() > 0 && p.destination.Width() > 0 &&
                p.destination.Height() > 0)
                parts.push_back(p);
        }
    return parts;
}

// Margins that do not fit share the space in proportion. A width of 5 for margins 4 and 6 gives 2
// and 3; a height of 4 for 3 and 5 gives 1 (1.5 rounded down) and 3. An image of 6 with margins 4
// and 4 is cut at 3, and the destination corners shrink to 3 as well, so they are still copied
// unscaled.
const GridCase kGridCases[] = {
    {"corners unscaled, edges and centre stretched",
     30,
     20,
     {10, 5, 110, 85},
     {4, 3, 6, 5},
     {0, 4, 24, 30},
     {0, 3, 15, 20},
     {10, 14, 104, 110},
     {5, 8, 80, 85}},
    {"the window background's margins",
     100,
     120,
     {0, 0, 1280, 1024},
     {25, 40, 10, 50},
     {0, 25, 90, 100},
     {0, 40, 70, 120},
     {0, 25, 1270, 1280},
     {0, 40, 974, 1024}},
    {"destination narrower than the margins: corners share it",
     30,
     20,
     {0, 0, 5, 4},
     {4, 3, 6, 5},
     {0, 4, 24, 30},
     {0, 3, 15, 20},
     {0, 2, 2, 5},
     {0, 1, 1, 4}},
    {"image smaller than the margins: no centre to copy",
     6,
     6,
     {0, 0, 20, 20},
     {4, 4, 4, 4},
     {0, 3, 3, 6},
     {0, 3, 3, 6},
     {0, 3, 17, 20},
     {0, 3, 17, 20}},
    {"destination inside out",
     30,
     20,
     {10, 10, 5, 5},
     {4, 3, 6, 5},
     {0, 4, 24, 30},
     {0, 3, 15, 20},
     {10, 10, 10, 10},
     {10, 10, 10, 10}},
    {"no margins: the centre alone",
     8,
     8,
     {0, 0, 16, 16},
     {0, 0, 0, 0},
     {0, 0, 8, 8},
     {0, 0, 8, 8},
     {0, 0, 16, 16},
     {0, 0, 16, 16}},
    {"negative margins count as none",
     8,
     8,
     {0, 0, 16, 16},
     {-3, -1, -2, -9},
     {0, 0, 8, 8},
     {0, 0, 8, 8},
     {0, 0, 16, 16},
     {0, 0, 16, 16}},
    {"empty image",
     0,
     0,
     {0, 0, 16, 16},
     {2, 2, 2, 2},
     {0, 0, 0, 0},
     {0, 0, 0, 0},
     {0, 0, 16, 16},
     {0, 0, 16, 16}},
};

TEST(NineGridParts, CutsEachAxisIntoCornersEdgesAndCentre)
{
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        std::vector<GridPart> got = NineGridParts(c.imageWidth, c.imageHeight, c.destination, c.margins);
        std::vector<GridPart> want = PartsFromCuts(c);
        // Fatal, because the loop below indexes both lists by the size of one. The order counts as
        // well: row by row, left to right.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(got[i].source == want[i].source) << "part " << i;
            EXPECT_TRUE(got[i].destination == want[i].destination) << "part " << i;
        }
    }
}

TEST(NineGridParts, NeverLeavesTheDestination)
{
    // 7 wide and 5 high, the same size as the image.
    const GridBox dest{3, 4, 10, 9};
    // The two margins together exceed the height from 3 on (6 > 5) and the width from 4 on (8 >
    // 7), so the loop covers margins that fit and margins that have to shrink.
    for (int margin = 0; margin < 12; ++margin)
        for (const GridPart& p : NineGridParts(7, 5, dest, {margin, margin, margin, margin})) {
            EXPECT_GE(p.destination.left, dest.left);
            EXPECT_GE(p.destination.top, dest.top);
            EXPECT_LE(p.destination.right, dest.right);
            EXPECT_LE(p.destination.bottom, dest.bottom);
            EXPECT_LE(p.source.right, 7);
            EXPECT_LE(p.source.bottom, 5);
        }
}

// ---- runs of non-key pixels ----

constexpr uint32_t kKey = DibPixelFromColorRef(0x00FF00FF);  // RGB(255, 0, 255)

// Rows of a picture: 'K' the key colour, 'k' the key with the undefined top
// byte set, 'n' RGB(255, 0, 254), '.' white.
std::vector<uint32_t> Picture(const std::vector<std::string>& rows)
{
    std::vector<uint32_t> pixels;
    // The rows are simply joined, so they must all have the same length; the caller takes the
    // width from the first one.
    for (const std::string& row : rows)
        for (char c : row)
            pixels.push_back(c == 'K'   ? kKey
                             : c == 'k' ? (0xFF000000u | kKey)
                             : c == 'n' ? DibPixelFromColorRef(0x00FE00FF)
                                        : 0x00FFFFFFu);
    return pixels;
}

struct RunCase {
    const char* name;
    std::vector<std::string> rows;
    // In the order the runs must be reported, with right and bottom exclusive.
    std::vector<RunRect> want;
};

// In the band case the first two rows have the same run, x 1 to 2, and merge into {1, 0, 3, 2}.
// The full row differs and starts a new band, and the last row gives two rectangles of equal
// height. Rows merge when they are adjacent: in the last case rows 0 and 2 are alike, but the key
// row keeps them apart.
const RunCase kRunCases[] = {
    {"key pixels cut from both ends", {"K..K", "K..K"}, {{1, 0, 3, 2}}},
    {"a colour next to the key is kept", {"KnK"}, {{1, 0, 2, 1}}},
    {"the top byte does not hide the key", {".k."}, {{0, 0, 1, 1}, {2, 0, 3, 1}}},
    {"full rows make one rectangle", {"...", "...", "..."}, {{0, 0, 3, 3}}},
    {"all key: nothing", {"KK", "KK"}, {}},
    {"rows with the same runs share a band",
     {"K..", "K..", "...", ".K."},
     {{1, 0, 3, 2}, {0, 2, 3, 3}, {0, 3, 1, 4}, {2, 3, 3, 4}}},
    {"a key row between equal rows splits the band", {"..", "KK", ".."}, {{0, 0, 2, 1}, {0, 2, 2, 3}}},
};

TEST(FindOpaqueRuns, CutsTheKeyColourOut)
{
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels = Picture(c.rows);
        std::vector<RunRect> got{{9, 9, 9, 9}};  // emptied first
        FindOpaqueRuns(pixels.data(), static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size()),
                       kKey, got);
        EXPECT_EQ(got, c.want);
    }
}

TEST(FindOpaqueRuns, EmptyPictureGivesNothing)
{
    std::vector<RunRect> got{{1, 1, 2, 2}};
    // A null pointer is allowed with a size of zero, and the rectangle left from before must still
    // be removed.
    FindOpaqueRuns(nullptr, 0, 0, kKey, got);
    EXPECT_TRUE(got.empty());
}

// A busy picture: the rectangles cover every non-key pixel exactly once,
// no key pixel, and come in region order (by top, then left).
TEST(FindOpaqueRuns, CoversExactlyTheOpaquePixelsInRegionOrder)
{
    const int width = 67, height = 45;
    std::vector<uint32_t> pixels(width * height);
    // A fixed seed gives the same picture in each run, so a failure can be repeated. The unsigned
    // arithmetic below wraps round by definition.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks of a few pixels, repeated rows now and then.
            if (y % 7 == 3 && y > 0) {
                // Rows 3, 10, 17, 24, 31 and 38 repeat the row above, so that bands of more than
                // one row occur.
                pixels[y * width + x] = pixels[(y - 1) * width + x];
                continue;
            }
            seed = seed * 1103515245u + 12345u;
            // About one pixel in three becomes key, which leaves runs of varying length.
            pixels[y * width + x] = ((seed >> 16) % 3 == 0) ? kKey : 0x00112233u;
        }
    std::vector<RunRect> rects;
    FindOpaqueRuns(pixels.data(), width, height, kKey, rects);

    // Counts how many rectangles cover each pixel.
    std::vector<int> covered(width * height, 0);
    for (size_t i = 0; i < rects.size(); ++i) {
        const RunRect& r = rects[i];
        ASSERT_TRUE(r.left < r.right && r.top < r.bottom);
        if (i > 0) {
            const RunRect& p = rects[i - 1];
            // The next rectangle either starts a lower band or continues the same band further
            // right. Within a band the gap must be real, p.right < r.left: two runs that touch
            // would be one run.
            EXPECT_TRUE(p.top < r.top || (p.top == r.top && p.bottom == r.bottom && p.right < r.left))
                << "rectangle " << i;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ++covered[y * width + x];
    }
    // An exact count finds each kind of mistake: 0 on an opaque pixel is a hole, 2 is an overlap,
    // and 1 on a key pixel is a missed cut.
    for (int i = 0; i < width * height; ++i)
        ASSERT_EQ(covered[i], pixels[i] == kKey ? 0 : 1) << "pixel " << i % width << "," << i / width;
}

TEST(DibPixelFromColorRef, SwapsRedAndBlue)
{
    // A COLORREF holds red in its lowest byte, while a 32-bit DIB pixel holds blue there. Red FF
    // and blue FE therefore change places.
    EXPECT_EQ(DibPixelFromColorRef(0x00FE00FF), 0x00FF00FEu);  // RGB(255, 0, 254)
    // Three different bytes show that green stays in the middle: red 11, green 22 and blue 33
    // become 112233.
    EXPECT_EQ(DibPixelFromColorRef(0x00332211), 0x00112233u);
}

}  // namespace
