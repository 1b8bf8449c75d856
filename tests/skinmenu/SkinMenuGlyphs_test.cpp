// The marks of the icon column and the submenu arrow, pixel by pixel.
#include "SkinItemsFixture.h"

#include <algorithm>
#include <climits>

using namespace skin_items_test;

namespace {

using Painter = void (CSkinMenuMgr::*)(HDC, RECT, BOOL, BOOL);
using Stroke = std::vector<POINT>;
using Pixels = std::set<std::pair<int, int>>;

// Gives the step along one axis. Where both distances are equal, or one is zero, repeated steps
// reach the end point on both axes at once.
int Sign(LONG v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The pixels one-pixel polylines cover: every point from the start up to,
// not including, the end. The marks use only straight and diagonal lines,
// whose pixels are the same in every rasterizer.
Pixels LinePixels(const std::vector<Stroke>& strokes)
{
    Pixels pixels;
    for (const Stroke& line : strokes)
        for (size_t i = 1; i < line.size(); ++i) {
            POINT p = line[i - 1];
            const POINT q = line[i];
            const LONG dx = q.x - p.x, dy = q.y - p.y;
            // The walk below stops when both coordinates meet q on the same step, so a new stroke
            // has to pass this check. From (L + 7, C + 2) to (L + 13, C - 4), dx is 6 and dy is
            // -6: six pixels, the last at (L + 12, C - 3).
            EXPECT_TRUE(dx == 0 || dy == 0 || dx == dy || dx == -dy) << "not straight or diagonal";
            while (p.x != q.x || p.y != q.y) {
                // A corner is left out as the end of one segment and put in as the start of the
                // next; the set keeps crossing points single.
                pixels.insert({p.x, p.y});
                p.x += Sign(dx);
                p.y += Sign(dy);
            }
        }
    return pixels;
}

Pixels Painted(const Canvas& canvas)
{
    Pixels painted;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) != kPaper)
                painted.insert({x, y});
    return painted;
}

// How many columns (or rows) the pixels span.
int Extent(const Pixels& pixels, int std::pair<int, int>::*axis)
{
    // Reversed start values let the first pixel set both bounds.
    int low = INT_MAX, high = INT_MIN;
    for (const auto& p : pixels) {
        low = std::min(low, p.*axis);
        high = std::max(high, p.*axis);
    }
    // The empty case is decided first, because subtracting the untouched bounds would overflow.
    return pixels.empty() ? 0 : high - low + 1;
}

// Collecting into a set lets one comparison with a single colour fail on a blank canvas as well as
// on a stray colour.
std::set<COLORREF> ColoursOf(const Canvas& canvas)
{
    std::set<COLORREF> colours;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) != kPaper)
                colours.insert(canvas.At(x, y));
    return colours;
}

// Every pixel on the polylines in the mark's colour, every other one paper.
void ExpectLines(const Canvas& canvas, const std::vector<Stroke>& strokes, COLORREF colour)
{
    // The comparison works both ways: a missing pixel of the mark and an extra one outside it both
    // fail.
    const Pixels on = LinePixels(strokes);
    ExpectPixels(canvas, [&](int x, int y) { return on.count({x, y}) ? colour : kPaper; });
}

struct LineMark {
    const char* name;
    Painter painter;
    // A plain function pointer is enough since the lambdas in the table capture nothing. L is the
    // glyph rectangle's left edge, C its middle row.
    std::vector<Stroke> (*strokes)(LONG L, LONG C);
};

const LineMark kLineMarks[] = {
    {"check", &CSkinMenuMgr::DrawCheckGlyph,
     [](LONG L, LONG C) -> std::vector<Stroke> { return {{{L + 5, C}, {L + 7, C + 2}, {L + 13, C - 4}}}; }},
    {"minimize", &CSkinMenuMgr::DrawMinimizeGlyph,
     [](LONG L, LONG C) -> std::vector<Stroke> {
         // Both ends are exclusive, so this bar covers columns L + 8 to L + 14 in two rows, seven
         // pixels by two.
         return {{{L + 8, C}, {L + 15, C}}, {{L + 8, C + 1}, {L + 15, C + 1}}};
     }},
    {"maximize", &CSkinMenuMgr::DrawMaximizeGlyph,
     [](LONG L, LONG C) -> std::vector<Stroke> {
         // The frame returns to its start, which closes it although end points are left out. The
         // second stroke runs to L + 17 to include column L + 16, making the top edge two rows
         // thick.
         return {{{L + 7, C - 5}, {L + 16, C - 5}, {L + 16, C + 3}, {L + 7, C + 3}, {L + 7, C - 5}},
                 {{L + 7, C - 6}, {L + 17, C - 6}}};
     }},
    {"restore", &CSkinMenuMgr::DrawRestoreGlyph,
     [](LONG L, LONG C) -> std::vector<Stroke> {
         // The front frame comes first, then its second top row, then the visible part of the
         // frame behind. That last stroke stops at L + 15, a pixel already on the front frame's
         // right edge.
         return {{{L + 7, C}, {L + 15, C}, {L + 15, C + 5}, {L + 7, C + 5}, {L + 7, C}},
                 {{L + 7, C - 1}, {L + 16, C - 1}},
                 {{L + 9, C - 1}, {L + 9, C - 4}, {L + 17, C - 4}, {L + 17, C + 2}, {L + 14, C + 2}}};
     }},
};

// The marks drawn with a two-pixel pen.
struct WideMark {
    const char* name;
    Painter painter;
    // Unlike the line marks, each entry carries its own rectangle, and its strokes are already in
    // canvas coordinates for that rectangle.
    RECT glyph;
    std::vector<Stroke> strokes;
};

std::vector<WideMark> WideMarks()
{
    // The radio dot is centred on the glyph rectangle's width: X = L + 5
    // for the item's ten columns, L + 7 for fourteen.
    auto radio = [](const char* name, RECT rc) {
        // Integer division rounds the half down, so heights 20 and 21 both give C = T + 10.
        const LONG X = rc.left + (rc.right - rc.left) / 2, C = rc.top + (rc.bottom - rc.top) / 2;
        WideMark mark{name, &CSkinMenuMgr::DrawRadioGlyph, rc, {{{X, C - 2}, {X, C + 2}}}};
        // These four columns cover C - 3 to C + 2, six rows; the outer two cover C - 2 to C + 1,
        // four rows, which rounds off the dot's corners.
        for (LONG i = 1; i <= 4; ++i)
            mark.strokes.push_back({{X + i, C - 3}, {X + i, C + 3}});
        mark.strokes.push_back({{X + 5, C - 2}, {X + 5, C + 2}});
        return mark;
    };
    const LONG L = 6, T = 4, C = T + 10;
    return {radio("radio", {L, T, L + 10, T + 20}), radio("radio, wider glyph rectangle", {L, T, L + 14, T + 21}),
            {"close", &CSkinMenuMgr::DrawCloseGlyph, {L, T, L + 10, T + 20},
             {{{L + 7, C - 5}, {L + 15, C + 3}}, {{L + 7, C + 3}, {L + 15, C - 5}}}}};
}

} // namespace

TEST_F(SkinItems, LineGlyphsCoverExactlyTheirPolylines)
{
    // A twenty-pixel item at (6, 4): C = 14.
    const RECT glyph{6, 4, 16, 24};
    for (const LineMark& mark : kLineMarks) {
        SCOPED_TRACE(mark.name);
        // The canvas is wider than the glyph rectangle needs: the restore mark reaches column L +
        // 17 = 23, though the rectangle ends at 16.
        Canvas canvas(30, 32);
        HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
        (mgr->*mark.painter)(canvas.dc(), glyph, FALSE, FALSE);
        ExpectLines(canvas, mark.strokes(6, 14), kText);
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen) << "the painter's pen is still selected";
    }
}

TEST_F(SkinItems, CheckMarkOfATwentyPixelItem)
{
    const struct {
        RECT glyph;
        LONG middle; // C - T
    } cases[] = {
        {{3, 2, 13, 22}, 10},
        {{3, 2, 13, 23}, 10}, // odd height: the half rounds down
        {{0, 0, 10, 19}, 9},
    };
    for (const auto& c : cases) {
        const LONG L = c.glyph.left, T = c.glyph.top, C = T + c.middle;
        SCOPED_TRACE(testing::Message() << "item height " << c.glyph.bottom - T);
        Canvas canvas(24, 26);
        mgr->DrawCheckGlyph(canvas.dc(), c.glyph, FALSE, FALSE);
        ExpectLines(canvas, {{{L + 5, C}, {L + 7, C + 2}, {L + 13, C - 4}}}, kText);
        // Fixed offsets repeat the result for C = T + 10 without going through LinePixels, so a
        // mistake in that helper can't hide one in the painter.
        if (c.middle == 10) {
            EXPECT_EQ(canvas.At(L + 5, T + 10), kText);
            EXPECT_EQ(canvas.At(L + 7, T + 12), kText);
            EXPECT_EQ(canvas.At(L + 12, T + 7), kText);
            EXPECT_EQ(canvas.At(L + 13, T + 6), kPaper) << "the end point stays out";
        }
    }
}

// A two-pixel pen's edges differ between rasterizers; its centre lines and
// a box one pixel around the polylines do not.
TEST_F(SkinItems, WideGlyphsFillTheirCoreAndStayInTheirBox)
{
    for (const WideMark& mark : WideMarks()) {
        SCOPED_TRACE(mark.name);
        Canvas canvas(32, 34);
        HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
        (mgr->*mark.painter)(canvas.dc(), mark.glyph, FALSE, FALSE);
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
        const Pixels core = LinePixels(mark.strokes);
        for (const auto& [x, y] : core)
            EXPECT_EQ(canvas.At(x, y), kText) << "core pixel (" << x << "," << y << ")";
        // Wider than one pixel: the painted pixels reach beyond the core's
        // columns and rows.
        EXPECT_GT(Extent(Painted(canvas), &std::pair<int, int>::first), Extent(core, &std::pair<int, int>::first));
        EXPECT_GT(Extent(Painted(canvas), &std::pair<int, int>::second), Extent(core, &std::pair<int, int>::second));
        // Right and bottom are inclusive here, unlike in a usual RECT. For the first radio dot, X
        // = 11 and C = 14 give columns 10 to 17 and rows 10 to 18.
        RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        for (const Stroke& line : mark.strokes)
            for (POINT p : line)
                box = {std::min(box.left, p.x - 1), std::min(box.top, p.y - 1), std::max(box.right, p.x + 1),
                       std::max(box.bottom, p.y + 1)};
        ExpectPixels(canvas, [&](int x, int y) {
            const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
            const COLORREF got = canvas.At(x, y);
            // Inside the box the pixel is compared with itself if it is text colour or paper, so
            // either passes; a third colour there, or anything but paper outside, fails.
            return inBox && (got == kText || got == kPaper) ? got : kPaper;
        });
    }
}

TEST_F(SkinItems, GlyphColourFollowsSelectionAndGray)
{
    const struct {
        BOOL selected, grayed;
        COLORREF colour;
    } cases[] = {
        {FALSE, FALSE, kText},
        {TRUE, FALSE, kSelText},
        {FALSE, TRUE, kGrayText},
        {TRUE, TRUE, kGrayText},
    };
    const std::pair<const char*, Painter> painters[] = {
        {"check", &CSkinMenuMgr::DrawCheckGlyph},       {"radio", &CSkinMenuMgr::DrawRadioGlyph},
        {"minimize", &CSkinMenuMgr::DrawMinimizeGlyph}, {"maximize", &CSkinMenuMgr::DrawMaximizeGlyph},
        {"restore", &CSkinMenuMgr::DrawRestoreGlyph},   {"close", &CSkinMenuMgr::DrawCloseGlyph},
    };
    for (const auto& c : cases) {
        for (const auto& [name, painter] : painters) {
            Canvas canvas(30, 32);
            (mgr->*painter)(canvas.dc(), RECT{6, 4, 16, 24}, c.selected, c.grayed);
            EXPECT_EQ(ColoursOf(canvas), std::set<COLORREF>{c.colour})
                << name << ", selected " << c.selected << ", grayed " << c.grayed;
        }
    }
}

namespace {

// What lies under the arrow: a different colour at every pixel.
COLORREF Item(int x, int y) { return RGB(100 + 2 * x, 60 + 3 * y, 200); }

} // namespace

TEST_F(SkinItems, SubmenuArrowIsRecolouredByXorWithTheSystemColour)
{
    const struct {
        RECT item;
        BOOL enabled;
        // Half the height difference, rounded toward zero. With the arrow's fifteen rows: (20 -
        // 15) / 2 = 2, (16 - 15) / 2 = 0 and (10 - 15) / 2 = -2.
        LONG top; // where the arrow's first row lands
    } cases[] = {
        {{10, 8, 60, 28}, TRUE, 8 + 2},
        {{10, 8, 60, 28}, FALSE, 8 + 2},
        {{0, 5, 40, 21}, TRUE, 5},
        // Taller than the item: two rows above it, three below.
        {{20, 12, 64, 22}, FALSE, 12 - 2},
    };
    for (const auto& c : cases) {
        // Read at run time because the colour depends on the user's settings.
        const COLORREF system = GetSysColor(c.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
        SCOPED_TRACE(testing::Message() << "item " << c.item.left << "," << c.item.top << "," << c.item.right << ","
                                        << c.item.bottom << ", enabled " << c.enabled << ", colour " << Hex(system));
        if (!c.enabled) {
            // XOR with zero changes nothing, so a plain copy of the arrow would pass too. The
            // enabled colour may well be black, which leaves the proof to the disabled cases.
            ASSERT_NE(system, RGB(0, 0, 0)) << "a black system colour would not show the XOR";
        }
        Canvas canvas(64, 36, Item);
        mgr->DrawSubmenuArrow(canvas.dc(), c.item, c.enabled);
        // The arrow sits flush with the item's right edge.
        const LONG left = c.item.right - kArrowW;
        ExpectPixels(canvas, [&](int x, int y) {
            if (x < left || x >= left + kArrowW || y < c.top || y >= c.top + kArrowH)
                return Item(x, y);
            const COLORREF arrow = ArrowPixel(x - left, y - c.top);
            // The key is compared with the image's own colour, before the XOR; the result doesn't
            // depend on what lies under the arrow.
            return arrow == kKey ? Item(x, y) : arrow ^ system;
        });
        // Three pixels with known image colours, black, another colour and the key, are checked
        // apart from the model above.
        const LONG barY = c.top + 7;
        EXPECT_EQ(canvas.At(left + 5, barY), system) << "black shows the system colour";
        EXPECT_EQ(canvas.At(left + 6, c.top + 3), kArrowOther ^ system);
        EXPECT_EQ(canvas.At(left, c.top), Item(left, c.top)) << "the key shows the item";
    }
}
