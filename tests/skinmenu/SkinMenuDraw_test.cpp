// Painting one owner-drawn item on a memory DC: the backdrop slices cut
// from the menu images, the icon column, the text and the submenu arrow.
#include "SkinItemsFixture.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

using namespace skin_items_test;

namespace {

// What lies under the item: a different colour at every pixel, none of them
// an image's or a text colour.
COLORREF Under(int x, int y) { return RGB(150 + x % 100, 150 + y % 100, 240); }

constexpr int kCanvasW = 130, kCanvasH = 60;

// Where a painted pixel of the item (dx, dy from its top left) was taken
// from in the image; nothing when it was not painted.
using SourceFn = std::function<std::optional<POINT>(int dx, int dy)>;

PixelFn ItemPixels(RECT rc, SourceFn source, PixelFn image, PixelFn below)
{
    return [=](int x, int y) {
        if (x >= rc.left && x < rc.right && y >= rc.top)
            if (std::optional<POINT> from = source(x - rc.left, y - rc.top)) {
                const COLORREF c = image(from->x, from->y);
                if (c != kKey)
                    return c;
            }
        return below(x, y);
    };
}

// An image with end caps over W columns: both caps as they are, the middle
// stretched from the strip at column kCap (its two columns are alike); h
// rows at the left and in the middle, hRight at the right cap.
SourceFn CappedSource(int W, int imageWidth, int h, int hRight)
{
    return [=](int dx, int dy) -> std::optional<POINT> {
        if (dx >= W - kCap)
            return dy < hRight ? std::optional<POINT>(POINT{imageWidth - kCap + dx - (W - kCap), dy}) : std::nullopt;
        if (dy >= h)
            return std::nullopt;
        return POINT{dx < kCap ? dx : kCap, dy};
    };
}

// The unselected backdrop: the icon column, the stretched middle and the
// right part, all from the background's rows under the top frame band.
SourceFn BackgroundSource(int W, int H)
{
    // Frame band, icon column, right margin, first row under the top band.
    constexpr int f = 3, k = 26, r = 6, y0 = 6;
    return [=](int dx, int dy) -> std::optional<POINT> {
        if (dy >= H)
            return std::nullopt;
        if (dx < k)
            return POINT{f + dx, y0 + dy};
        if (dx >= W - r)
            return POINT{kBackW - f - r + dx - (W - r), y0 + dy};
        return POINT{f + k, y0 + dy};
    };
}

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

// An item without text: only its backdrop and icon column are painted.
void AppendTextless(HMENU menu, UINT id, HMENU submenu = nullptr)
{
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    mii.fType = MFT_STRING;
    mii.wID = id;
    mii.hSubMenu = submenu;
    ASSERT_TRUE(InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mii));
    wchar_t text[8] = {};
    ASSERT_EQ(GetMenuStringW(menu, GetMenuItemCount(menu) - 1, text, 8, MF_BYPOSITION), 0);
}

bool HasClipRegion(HDC dc)
{
    CRgn rgn(CreateRectRgn(0, 0, 0, 0));
    return GetClipRgn(dc, rgn.GetSafeHandle()) == 1;
}

// A record whose own text is not what the menu says now: the painter reads
// the menu.
SkinMenuItem StaleRecord(int pos, UINT type = MFT_STRING)
{
    SkinMenuItem item{};
    lstrcpynW(item.szText, L"旧", 200);
    item.fType = type;
    item.nPosition = pos;
    return item;
}

std::string Describe(const RECT& rc, UINT state)
{
    return testing::PrintToString(std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}) + " state " +
           Hex(state);
}

} // namespace

TEST_F(SkinItems, UnselectedItemIsCutFromTheBackgroundRowsBelowTheFrame)
{
    HMENU menu = NewMenu();
    AppendTextless(menu, 1);
    const SkinMenuItem item = StaleRecord(0);
    // Wherever the item sits, it is cut from the same rows; only selection
    // counts among the states.
    const struct {
        RECT rc;
        UINT state;
    } cases[] = {
        {{4, 3, 84, 23}, 0},
        {{0, 30, 70, 54}, ODS_GRAYED | ODS_DISABLED},
        {{7, 1, 127, 35}, ODS_DISABLED | ODS_DEFAULT | ODS_FOCUS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.rc, c.state));
        Canvas canvas(kCanvasW, kCanvasH, Under);
        Draw(canvas, &item, menu, c.rc, c.state);
        ExpectPixels(canvas, ItemPixels(c.rc, BackgroundSource(Width(c.rc), Height(c.rc)), BackPixel, Under));
        // The colour key at (5, 9) lets the item's third column, fourth row through.
        EXPECT_EQ(canvas.At(c.rc.left + 2, c.rc.top + 3), Under(c.rc.left + 2, c.rc.top + 3));
    }
}

TEST_F(SkinItems, UnselectedItemWithoutBackgroundImageHasNoBackdrop)
{
    SetImages(false, true);
    HMENU menu = NewMenu();
    AppendTextless(menu, 1);
    const SkinMenuItem item = StaleRecord(0);
    Canvas canvas(kCanvasW, kCanvasH, Under);
    Draw(canvas, &item, menu, {4, 3, 84, 23}, 0);
    ExpectPixels(canvas, Under);
}

TEST_F(SkinItems, SelectedItemIsCutFromTheSelectedImageUpToTheItemHeight)
{
    HMENU menu = NewMenu();
    AppendTextless(menu, 1);
    const SkinMenuItem item = StaleRecord(0);
    const struct {
        RECT rc;
        UINT state;
    } cases[] = {
        {{4, 3, 74, 23}, ODS_SELECTED},
        {{2, 2, 62, 32}, ODS_SELECTED}, // taller than the image: its six lowest rows stay bare
        {{0, 5, 45, 29}, ODS_SELECTED | ODS_GRAYED | ODS_DISABLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.rc, c.state));
        Canvas canvas(kCanvasW, kCanvasH, Under);
        Draw(canvas, &item, menu, c.rc, c.state);
        const int h = std::min(Height(c.rc), kSelH);
        ExpectPixels(canvas, ItemPixels(c.rc, CappedSource(Width(c.rc), kSelW, h, h), SelPixel, Under));
    }
}

TEST_F(SkinItems, SeparatorIsPaintedAtTheImageHeightWithTheRightCapClipped)
{
    // Text and a submenu where the separator sits: a separator shows neither.
    HMENU menu = NewMenu();
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(SubMenu()), L"二\tCtrl+2");
    const SkinMenuItem item = StaleRecord(0, MFT_SEPARATOR);
    const struct {
        RECT rc;
        UINT state;
    } cases[] = {
        {{3, 2, 73, 9}, 0},
        {{3, 2, 73, 6}, 0}, // lower than the image: left cap and middle run below it
        {{3, 2, 73, 14}, 0},
        {{0, 10, 50, 13}, ODS_SELECTED | ODS_CHECKED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.rc, c.state));
        Canvas canvas(kCanvasW, kCanvasH, Under);
        Draw(canvas, &item, menu, c.rc, c.state);
        const SourceFn source = CappedSource(Width(c.rc), kSepW, kSepH, std::min(Height(c.rc), kSepH));
        ExpectPixels(canvas, ItemPixels(c.rc, source, SepPixel, Under));
        EXPECT_FALSE(HasClipRegion(canvas.dc()));
    }
}

TEST_F(SkinItems, NullItemDataPaintsNothing)
{
    HMENU menu = NewMenu();
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(SubMenu()), L"二\tCtrl+2");
    for (UINT state : {0u, UINT(ODS_SELECTED | ODS_CHECKED)}) {
        Canvas canvas(kCanvasW, kCanvasH, Under);
        Draw(canvas, nullptr, menu, {4, 3, 84, 23}, state);
        ExpectPixels(canvas, Under);
        EXPECT_FALSE(HasClipRegion(canvas.dc()));
    }
}

namespace {

using Painter = void (CSkinMenuMgr::*)(HDC, RECT, BOOL, BOOL);

bool SameCanvas(const Canvas& a, const Canvas& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

// Pictures whose pixels name their own column and row; a few carry the key.
COLORREF PicturePixel(int x, int y) { return (x == 0 && y == 0) || (x == 4 && y == 3) ? kKey : RGB(10 * x, 10 * y, 11); }
COLORREF CheckedPixel(int x, int y) { return x == 1 && y == 1 ? kKey : RGB(10 * x, 10 * y, 22); }
COLORREF UncheckedPixel(int x, int y) { return x == 3 && y == 2 ? kKey : RGB(10 * x, 10 * y, 33); }
constexpr int kPictureW = 9, kPictureH = 7, kCheckedW = 13, kCheckedH = 9, kUncheckedW = 7, kUncheckedH = 5;

struct Pictures {
    OwnedBitmap item{MakeImage(kPictureW, kPictureH, PicturePixel)};
    OwnedBitmap checked{MakeImage(kCheckedW, kCheckedH, CheckedPixel)};
    OwnedBitmap unchecked{MakeImage(kUncheckedW, kUncheckedH, UncheckedPixel)};
};

// An image placed on the canvas at its own size.
struct Layer {
    PixelFn pixel;
    int width, height;
    POINT at;
};

// Later layers cover earlier ones, except where they have the key.
PixelFn Layered(std::vector<Layer> layers, PixelFn below)
{
    return [=](int x, int y) {
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
            const int dx = x - layer->at.x, dy = y - layer->at.y;
            if (dx >= 0 && dx < layer->width && dy >= 0 && dy < layer->height && layer->pixel(dx, dy) != kKey)
                return layer->pixel(dx, dy);
        }
        return below(x, y);
    };
}

} // namespace

TEST_F(SkinItems, IconColumnShowsTheGlyphTheItemCallsFor)
{
    Pictures pictures;
    const RECT rc{2, 3, 62, 23};
    const Painter check = &CSkinMenuMgr::DrawCheckGlyph, radio = &CSkinMenuMgr::DrawRadioGlyph;
    const struct {
        bool systemMenu;
        UINT id, type, state;
        bool bitmaps; // the item's picture and check-mark bitmaps are set
        Painter painter;
        BOOL selected, grayed;
    } cases[] = {
        {false, 7, MFT_RADIOCHECK, ODS_CHECKED, false, radio, FALSE, FALSE},
        {false, 7, MFT_RADIOCHECK, ODS_CHECKED | ODS_SELECTED, true, radio, TRUE, FALSE},
        {false, 7, MFT_RADIOCHECK, 0, false, nullptr, FALSE, FALSE},
        {false, 7, MFT_STRING, ODS_CHECKED, true, check, FALSE, FALSE},
        {false, 7, MFT_STRING, ODS_CHECKED | ODS_SELECTED | ODS_GRAYED, false, check, FALSE, TRUE},
        {false, 7, MFT_STRING, ODS_CHECKED | ODS_GRAYED | ODS_DISABLED, false, check, FALSE, TRUE},
        {false, SC_CLOSE, MFT_STRING, 0, false, nullptr, FALSE, FALSE}, // not a window menu
        {true, SC_MINIMIZE, MFT_STRING, 0, false, &CSkinMenuMgr::DrawMinimizeGlyph, FALSE, FALSE},
        {true, SC_MAXIMIZE, MFT_STRING, ODS_SELECTED, true, &CSkinMenuMgr::DrawMaximizeGlyph, TRUE, FALSE},
        {true, SC_RESTORE, MFT_STRING, ODS_GRAYED, false, &CSkinMenuMgr::DrawRestoreGlyph, FALSE, TRUE},
        {true, SC_CLOSE, MFT_RADIOCHECK, ODS_CHECKED, false, &CSkinMenuMgr::DrawCloseGlyph, FALSE, FALSE},
        {true, SC_MOVE, MFT_STRING, ODS_CHECKED, true, nullptr, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.systemMenu ? "window menu, " : "") << "command " << Hex(c.id)
                                        << ", type " << Hex(c.type) << ", state " << Hex(c.state)
                                        << (c.bitmaps ? ", with bitmaps" : ""));
        // The item sits at position 1, after one whose command has no glyph.
        HMENU menu = NewMenu();
        AppendTextless(menu, 0x4321);
        AppendTextless(menu, c.id);
        SkinMenuItem item = StaleRecord(1, c.type);
        if (c.bitmaps) {
            item.hbmpItem = pictures.item.GetSafeHandle();
            item.hbmpChecked = pictures.checked.GetSafeHandle();
            item.hbmpUnchecked = pictures.unchecked.GetSafeHandle();
        }
        mgr->m_bSystemMenu = c.systemMenu;
        Canvas got(70, 28, Under);
        Draw(got, &item, menu, rc, c.state);

        // The same backdrop with an empty icon column, then the painter's own glyph.
        mgr->m_bSystemMenu = FALSE;
        const SkinMenuItem bare = StaleRecord(1);
        Canvas want(70, 28, Under), backdrop(70, 28, Under);
        Draw(want, &bare, menu, rc, c.state & ~ODS_CHECKED);
        Draw(backdrop, &bare, menu, rc, c.state & ~ODS_CHECKED);
        if (c.painter) {
            (mgr->*c.painter)(want.dc(), RECT{rc.left, rc.top, rc.left + 10, rc.bottom}, c.selected, c.grayed);
            ASSERT_FALSE(SameCanvas(want, backdrop)) << "the glyph does not show";
        }
        ExpectSameCanvas(got, want);
    }
}

TEST_F(SkinItems, IconColumnShowsTheItemBitmapsWithTheColourKey)
{
    SetImages(false, true);
    Pictures pictures;
    // An item at (2, 3), 22 high: the picture at (L + 3, T); the check-mark
    // bitmaps centred in the 26 columns and the height, halves rounded down.
    const RECT rc{2, 3, 62, 25};
    const Layer picture{PicturePixel, kPictureW, kPictureH, {5, 3}};
    const Layer checked{CheckedPixel, kCheckedW, kCheckedH, {2 + 6, 3 + 6}};
    const Layer unchecked{UncheckedPixel, kUncheckedW, kUncheckedH, {2 + 9, 3 + 8}};
    const struct {
        bool item, checked, unchecked, systemMenu;
        std::vector<Layer> shown;
    } cases[] = {
        {true, false, false, false, {picture}},
        {true, true, true, false, {picture}},
        {false, true, true, false, {checked, unchecked}},
        {false, true, false, false, {checked}},
        {false, false, true, false, {unchecked}},
        {true, true, true, true, {}}, // a window menu shows no bitmaps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item bitmap " << c.item << ", checked " << c.checked << ", unchecked "
                                        << c.unchecked << ", window menu " << c.systemMenu);
        HMENU menu = NewMenu();
        AppendTextless(menu, 0x4321);
        SkinMenuItem item = StaleRecord(0);
        item.hbmpItem = c.item ? pictures.item.GetSafeHandle() : nullptr;
        item.hbmpChecked = c.checked ? pictures.checked.GetSafeHandle() : nullptr;
        item.hbmpUnchecked = c.unchecked ? pictures.unchecked.GetSafeHandle() : nullptr;
        mgr->m_bSystemMenu = c.systemMenu;
        Canvas canvas(70, 28, Under);
        Draw(canvas, &item, menu, rc, 0);
        ExpectPixels(canvas, Layered(c.shown, Under));
    }
}

namespace {

std::vector<POINT> Ink(const Canvas& canvas, COLORREF colour)
{
    std::vector<POINT> ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.At(x, y) == colour)
                ink.push_back({x, y});
    return ink;
}

bool FindColour(const Canvas& canvas, COLORREF colour) { return !Ink(canvas, colour).empty(); }

// The box around every pixel of the colour (right and bottom exclusive).
RECT FindInk(const Canvas& canvas, COLORREF colour)
{
    RECT box{canvas.width(), canvas.height(), 0, 0};
    for (POINT p : Ink(canvas, colour))
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
               std::max(box.bottom, p.y + 1)};
    return box;
}

// What the text must look like: the label left and the accelerator right
// in (L + 29, T - 1, R - 4 - arrow, B - 1), in the menu font, no background.
void DrawExpectedText(HDC dc, HFONT font, COLORREF colour, const RECT& rc, int arrowWidth, const wchar_t* label,
                      const wchar_t* accel)
{
    CSelectObject select(dc, font);
    const int mode = SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    RECT text{rc.left + 29, rc.top - 1, rc.right - 4 - arrowWidth, rc.bottom - 1};
    DrawTextW(dc, label, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (*accel)
        DrawTextW(dc, accel, -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, mode);
}

void AppendText(HMENU menu, const wchar_t* text, HMENU submenu)
{
    ASSERT_TRUE(AppendMenuW(menu, submenu ? MF_POPUP : MF_STRING,
                            submenu ? reinterpret_cast<UINT_PTR>(submenu) : 5, text));
}

} // namespace

TEST_F(SkinItems, TextIsDrawnWithTheMenuFontAndTheAcceleratorRightAligned)
{
    const struct {
        const wchar_t* text;
        bool submenu, arrowImage;
        UINT state;
        RECT rc;
        const wchar_t *label, *accel;
    } cases[] = {
        {L"执行脚本(F9)", false, true, 0, {3, 2, 123, 22}, L"执行脚本(F9)", L""},
        {L"&Open\tCtrl+O", false, true, ODS_SELECTED, {3, 2, 123, 22}, L"&Open", L"Ctrl+O"},
        {L"A\tB\tC", false, true, 0, {0, 5, 100, 26}, L"A", L"B\tC"},
        {L"二\tCtrl+2", true, true, 0, {3, 2, 123, 22}, L"二", L"Ctrl+2"},
        {L"二\tCtrl+2", true, false, 0, {3, 2, 123, 22}, L"二", L"Ctrl+2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\"" << (c.submenu ? ", submenu" : "")
                                        << (c.arrowImage ? "" : ", no arrow image") << ", state " << Hex(c.state));
        SetImages(true, c.arrowImage);
        const COLORREF colour = c.state & ODS_SELECTED ? kSelText : kText;
        const int arrowWidth = c.submenu && c.arrowImage ? kArrowW : 0;
        HMENU menu = NewMenu(), textless = NewMenu();
        AppendText(menu, c.text, c.submenu ? SubMenu() : nullptr);
        AppendTextless(textless, 5, c.submenu ? SubMenu() : nullptr);
        const SkinMenuItem item = StaleRecord(0);
        Canvas got(kCanvasW, 30, Under), want(kCanvasW, 30, Under);
        Draw(got, &item, menu, c.rc, c.state);
        EXPECT_EQ(GetBkMode(got.dc()), OPAQUE) << "the background mode is put back";

        // The same item without text, then the text as it must be drawn.
        Draw(want, &item, textless, c.rc, c.state);
        SelectClipRgn(want.dc(), nullptr);
        DrawExpectedText(want.dc(), font.GetSafeHandle(), colour, c.rc, arrowWidth, c.label, c.accel);
        ExpectSameCanvas(got, want);

        ASSERT_TRUE(FindColour(got, colour));
        const RECT ink = FindInk(got, colour);
        EXPECT_GE(ink.left, c.rc.left + 29);
        EXPECT_LE(ink.left, c.rc.left + 29 + 2) << "the label starts the text";
        EXPECT_LE(ink.right, c.rc.right - 4 - arrowWidth);
        if (*c.accel) {
            EXPECT_GE(ink.right, c.rc.right - 4 - arrowWidth - 3) << "the accelerator ends it";
        }
    }
}

TEST_F(SkinItems, TextColourFollowsTheItemState)
{
    HMENU menu = NewMenu();
    AppendText(menu, L"文字ABC\tCtrl+W", nullptr);
    const SkinMenuItem item = StaleRecord(0);
    const struct {
        UINT state;
        COLORREF colour;
    } cases[] = {
        {0, kText},
        {ODS_SELECTED, kSelText},
        {ODS_GRAYED | ODS_DISABLED, kGrayText},
        {ODS_SELECTED | ODS_GRAYED | ODS_DISABLED, kGrayText},
        {ODS_DISABLED, kText}, // disabled without being grayed looks enabled
        {ODS_DEFAULT | ODS_FOCUS, kText},
        {ODS_SELECTED | ODS_CHECKED, kSelText},
    };
    for (const auto& c : cases) {
        Canvas canvas(kCanvasW, 30, Under);
        Draw(canvas, &item, menu, {3, 2, 123, 22}, c.state);
        for (COLORREF colour : {kText, kSelText, kGrayText}) {
            EXPECT_EQ(FindColour(canvas, colour), colour == c.colour)
                << "state " << Hex(c.state) << ", colour " << Hex(colour);
        }
        // Only the check mark, in the same colour, lies left of the label area.
        if (!(c.state & ODS_CHECKED)) {
            EXPECT_GE(FindInk(canvas, c.colour).left, 3 + 29) << "state " << Hex(c.state);
        }
    }
}

TEST_F(SkinItems, SubmenuItemGetsTheArrowAndKeepsTheSystemsArrowOut)
{
    const RECT rc{4, 3, 104, 23};
    const struct {
        bool submenu, arrowImage;
        UINT state;
        bool arrow;
        BOOL enabled;
    } cases[] = {
        {true, true, 0, true, TRUE},
        {true, true, ODS_SELECTED, true, TRUE},
        {true, true, ODS_SELECTED | ODS_GRAYED | ODS_DISABLED, true, FALSE},
        {true, false, 0, false, FALSE},
        {false, true, 0, false, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.submenu ? "submenu" : "plain item")
                                        << (c.arrowImage ? "" : ", no arrow image") << ", state " << Hex(c.state));
        SetImages(true, c.arrowImage);
        HMENU menu = NewMenu(), plain = NewMenu(), withSub = NewMenu();
        AppendTextless(menu, 5, c.submenu ? SubMenu() : nullptr);
        AppendTextless(plain, 5);
        AppendTextless(withSub, 5, SubMenu());
        // The painter asks the item's own menu, not the current one.
        mgr->m_hCurMenu = c.submenu ? plain : withSub;
        const SkinMenuItem item = StaleRecord(0);
        Canvas got(kCanvasW, 30, Under), want(kCanvasW, 30, Under);
        Draw(got, &item, menu, rc, c.state);
        Draw(want, &item, plain, rc, c.state);
        if (c.arrow)
            mgr->DrawSubmenuArrow(want.dc(), rc, c.enabled);
        ExpectSameCanvas(got, want);

        // What the system paints into the item afterwards stays out.
        const RECT all{0, 0, kCanvasW, 30};
        CBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
        FillRect(got.dc(), &all, brush.GetSafeHandle());
        ExpectPixels(got, [&](int x, int y) {
            const bool inItem = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            return c.arrow && inItem ? want.At(x, y) : RGB(1, 2, 3);
        });
    }
}
