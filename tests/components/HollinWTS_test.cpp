// The window skin tools on real GDI: nine-grid drawing, the window region
// cut by the key colour, image loading, the work folder and the shared
// image cache.
#include "HollinWTS.h"
#include "SkinImageMgr.h"
#include "SkinTestSupport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// RGB(255, 0, 254), one step of blue away, is a different colour and must not be cut.
constexpr COLORREF kKey = RGB(255, 0, 255);
// No ImagePixel colour equals this one: corners have a blue of at least 100 and the other parts a
// red of 200. An untouched canvas pixel can therefore be told from a drawn one.
constexpr COLORREF kBackground = RGB(9, 9, 9);

// ---- Draw9grid ----

// A 30 x 20 image with borders left 4, top 3, right 6, bottom 5: every
// corner pixel distinct, each edge and the centre one colour.
const int kImageW = 30, kImageH = 20;
// Four border widths, not a rectangle. They leave an image centre of x 4 to 23 and y 3 to 14.
const CRect kMargins(4, 3, 6, 5);

// Gives 0 for x 0 to 3, 1 for 4 to 23 and 2 for 24 to 29.
int Column(int x) { return x < kMargins.left ? 0 : x < kImageW - kMargins.right ? 1 : 2; }
int Row(int y) { return y < kMargins.top ? 0 : y < kImageH - kMargins.bottom ? 1 : 2; }

// Corner colours encode the position, so a corner that is shifted or scaled shows wrong values.
// The largest products, 29 * 8 = 232 and 19 * 12 = 228, still fit a colour byte.
COLORREF ImagePixel(int x, int y)
{
    int col = Column(x), row = Row(y);
    if (col != 1 && row != 1)
        return RGB(x * 8, y * 12, 100 + row * 3 + col);  // corner: one colour per pixel
    // One flat colour per part: stretching cannot change it, so Expected needs no scaling
    // arithmetic here. The top edge, for example, is RGB(200, 0, 40).
    return RGB(200, 40 * row, 40 * col);                 // edge or centre
}

// What destination pixel (x, y) must show when the image fills dest.
COLORREF Expected(int x, int y, const CRect& dest)
{
    // The right and bottom edges of dest are exclusive.
    if (x < dest.left || x >= dest.right || y < dest.top || y >= dest.bottom)
        return kBackground;
    int dx = x - dest.left, dy = y - dest.top;
    // Margins keep their size in the destination and the middle takes the rest. For a width of 110
    // the right column starts at 110 - 6 = 104.
    int col = dx < kMargins.left ? 0 : dx < dest.Width() - kMargins.right ? 1 : 2;
    int row = dy < kMargins.top ? 0 : dy < dest.Height() - kMargins.bottom ? 1 : 2;
    if (col != 1 && row != 1) {
        // The far corners are measured from the far edge. With a width of 110, dx 104 maps to
        // image column 30 - (110 - 104) = 24, the first column of the right border.
        int sx = col == 0 ? dx : kImageW - (dest.Width() - dx);
        int sy = row == 0 ? dy : kImageH - (dest.Height() - dy);
        return ImagePixel(sx, sy);
    }
    return RGB(200, 40 * row, 40 * col);
}

TEST(Draw9grid, CopiesCornersUnscaledAndStretchesTheRest)
{
    HBITMAP image = MakeBitmap(kImageW, kImageH, ImagePixel);
    DibCanvas canvas(140, 100, kBackground);
    const CRect dest(10, 5, 120, 90);
    CHollinWTS wts;
    // The result is the number of parts drawn: four corners, four edges and the centre.
    EXPECT_EQ(wts.Draw9grid(image, canvas.dc(), dest, kMargins, 0), 9);
    // Walks the whole canvas, not just dest, so drawing outside the destination fails too.
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(canvas.At(x, y), Expected(x, y, dest)) << "at " << x << "," << y;
    DeleteObject(image);
}

TEST(Draw9grid, StretchesACentreThatIsNotOneColour)
{
    // Left half of the centre red, right half blue: stretched, not filled.
    auto halves = [](int x, int y) {
        // The centre's 20 columns split into 11 red ones (4 to 14) and 9 blue ones (15 to 23).
        if (Column(x) == 1 && Row(y) == 1)
            return x < kImageW / 2 ? RGB(255, 0, 0) : RGB(0, 0, 255);
        return ImagePixel(x, y);
    };
    HBITMAP image = MakeBitmap(kImageW, kImageH, halves);
    DibCanvas canvas(140, 100, kBackground);
    CHollinWTS wts;
    EXPECT_EQ(wts.Draw9grid(image, canvas.dc(), CRect(0, 0, 140, 100), kMargins, 0), 9);
    // The centre covers x 4 to 133 here, and the colours meet near 4 + 130 * 11 / 20, about 75.
    // Both sampled columns lie far from that seam.
    EXPECT_EQ(canvas.At(20, 50), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(110, 50), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(0, 0), ImagePixel(0, 0));
    DeleteObject(image);
}

TEST(Draw9grid, DestinationSmallerThanTheMarginsStaysInside)
{
    HBITMAP image = MakeBitmap(kImageW, kImageH, ImagePixel);
    DibCanvas canvas(20, 20, kBackground);
    // 5 x 3 pixels, while the margins ask for 10 x 8, so no room is left for edges or a centre.
    const CRect dest(2, 3, 7, 6);
    CHollinWTS wts;
    EXPECT_EQ(wts.Draw9grid(image, canvas.dc(), dest, kMargins, 0), 4);  // the corners alone
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom;
            // Checks both directions: each pixel inside dest was painted and each one outside was
            // left alone.
            EXPECT_EQ(canvas.At(x, y) != kBackground, inside) << "at " << x << "," << y;
        }
    DeleteObject(image);
}

TEST(Draw9grid, NothingToDrawWithDrawsNothing)
{
    DibCanvas canvas(8, 8, kBackground);
    CHollinWTS wts;
    EXPECT_EQ(wts.Draw9grid(nullptr, canvas.dc(), CRect(0, 0, 8, 8), kMargins, 0), 0);
    EXPECT_EQ(canvas.At(4, 4), kBackground);
}

// ---- ChangeWindowRgn ----

// A frameless window and a picture of its client area (a compatible bitmap
// in a memory DC, as the main window paints).
class WindowRegion : public ::testing::Test {
protected:
    static constexpr int kW = 40, kH = 30;

    void SetUp() override
    {
        // A popup without border or caption has its client area at the window's own origin. Region
        // coordinates count from that origin, so picture pixel (x, y) and region point (x, y) are
        // the same place.
        window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 50, 60, kW, kH, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        screen = GetDC(nullptr);
        // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and a
        // bitmap matched to that would lose the colours.
        ASSERT_TRUE(picture.CreateCompatibleBitmap(screen, kW, kH));
        selected = SelectObject(mem.m_hDC, picture.GetSafeHandle());
    }
    void TearDown() override
    {
        // GDI does not delete a bitmap that is still selected into a DC. The old one goes back
        // here, before the members are destroyed.
        SelectObject(mem.m_hDC, selected);
        ReleaseDC(nullptr, screen);
        DestroyWindow(window);
    }

    // FillRect leaves out the right and bottom edges, so {0, 0, 1, 1} paints a single pixel.
    void Fill(const RECT& rc, COLORREF colour)
    {
        CBrush brush(CreateSolidBrush(colour));
        FillRect(mem.m_hDC, &rc, brush.GetSafeHandle());
    }

    // The window's region after ChangeWindowRgn, as GetWindowRgn copies it.
    int Region(CRgn& copy, HWND target = nullptr)
    {
        target = target ? target : window;
        wts.ChangeWindowRgn(target, &mem, kKey, 0);
        // GetWindowRgn copies into a region that must already exist, hence the empty one.
        copy.Attach(CreateRectRgn(0, 0, 0, 0));
        // Returns the kind of region, or ERROR when the window has none. A window that was never
        // shaped thus differs from one shaped to nothing (NULLREGION).
        return GetWindowRgn(target, copy.GetSafeHandle());
    }

    CHollinWTS wts;  // one for all paints, as a window has
    HWND window = nullptr;
    HDC screen = nullptr;
    CMemoryDC mem{nullptr};
    CBitmap picture;
    HGDIOBJ selected = nullptr;
};

TEST_F(WindowRegion, KeyPixelsAreCutOutOthersStay)
{
    Fill({0, 0, kW, kH}, RGB(255, 255, 255));
    Fill({0, 0, 1, 1}, kKey);
    // The neighbour of the key colour must stay, so the match has to be exact.
    Fill({1, 0, 2, 1}, RGB(255, 0, 254));
    Fill({kW - 1, kH - 1, kW, kH}, kKey);
    // Cuts x 10 to 13 and y 10 to 12: below, (13, 12) is the last point out and (14, 12) the first
    // one in.
    Fill({10, 10, 14, 13}, kKey);
    CRgn region;
    ASSERT_EQ(Region(region), COMPLEXREGION);
    const struct {
        int x, y;
        bool inside;
    } points[] = {
        {0, 0, false},   {1, 0, true},    {kW - 1, kH - 1, false}, {kW - 2, kH - 1, true},
        {10, 10, false}, {13, 12, false}, {14, 12, true},          {20, 5, true},
    };
    for (const auto& p : points)
        EXPECT_EQ(PtInRegion(region.GetSafeHandle(), p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
}

TEST_F(WindowRegion, FollowsThePictureAtEveryCall)
{
    CRgn region;
    RECT box;
    // The second round starts from an empty region, so the full rectangle has to come back and
    // cannot be a leftover.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Fill({0, 0, kW, kH}, RGB(20, 30, 40));
        ASSERT_EQ(Region(region), SIMPLEREGION);
        GetRgnBox(region.GetSafeHandle(), &box);
        EXPECT_EQ(CRect(box), CRect(0, 0, kW, kH));
        ASSERT_EQ(Region(region), SIMPLEREGION);  // the same picture again

        Fill({0, 0, kW, kH}, kKey);
        EXPECT_EQ(Region(region), NULLREGION);
    }
    // The same picture shapes another window too.
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kW, kH, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // The picture is still all key from the last round, but this window has no region yet.
    // Skipping the work because the picture is unchanged would give ERROR here.
    EXPECT_EQ(Region(region, other), NULLREGION);
    DestroyWindow(other);
}

// A checkerboard has a run per pixel: hundreds of rectangles.
TEST_F(WindowRegion, ManyRunsMakeTheExactShape)
{
    // Leaves the pixels with x + y odd: 20 single-pixel runs in each of 30 rows, 600 in all.
    Fill({0, 0, kW, kH}, RGB(255, 255, 255));
    for (int y = 0; y < kH; ++y)
        for (int x = (y % 2); x < kW; x += 2)
            Fill({x, y, x + 1, y + 1}, kKey);
    CRgn region;
    ASSERT_EQ(Region(region), COMPLEXREGION);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_EQ(PtInRegion(region.GetSafeHandle(), x, y) != 0, (x + y) % 2 == 1) << x << "," << y;
}

// ---- images and the work folder ----

TEST(LoadImageFile, NullWhenNothingLoads)
{
    TempDir dir;
    // The file exists but holds no bitmap, so this failure comes from the content and not from the
    // path.
    WriteBytes(dir.file("not-a-bitmap.bmp"), "hello");
    CHollinWTS wts;
    for (const std::wstring& path :
         {dir.file("missing.bmp").wstring(), dir.file("not-a-bitmap.bmp").wstring(), std::wstring()}) {
        SCOPED_TRACE(testing::PrintToString(path));
        EXPECT_EQ(wts.LoadImageFile(path.c_str()), nullptr);
    }
    EXPECT_EQ(wts.LoadImageFile(nullptr), nullptr);
}

TEST(LoadImageFile, LoadsABitmapTheCallerOwns)
{
    TempDir dir;
    WriteBmpFile(dir.file("tile.bmp"), 5, 3, [](int x, int y) { return RGB(x * 40, y * 80, 7); });
    CHollinWTS wts;
    HBITMAP image = wts.LoadImageFile(dir.file("tile.bmp").wstring().c_str());
    ASSERT_NE(image, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(image, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    DibCanvas canvas(5, 3, kBackground);
    CMemoryDC source(canvas.dc());
    HGDIOBJ old = SelectObject(source.m_hDC, image);
    BitBlt(canvas.dc(), 0, 0, 5, 3, source.m_hDC, 0, 0, SRCCOPY);
    // DeleteObject fails on a bitmap that is still selected, and the last check needs it to
    // succeed.
    SelectObject(source.m_hDC, old);
    // The last pixel is 4 * 40, 2 * 80, 7. An image loaded upside down would show a green of 0
    // here.
    EXPECT_EQ(canvas.At(4, 2), RGB(160, 160, 7));
    EXPECT_TRUE(DeleteObject(image));
}

TEST(GetWorkPath, IsTheProgramsFolderWithoutATrailingSeparator)
{
    CHollinWTS wts;
    CString work = wts.GetWorkPath(0);
    ASSERT_FALSE(work.empty());
    EXPECT_NE(work.back(), L'\\');
    EXPECT_TRUE(std::filesystem::exists(work + L"\\skin_components_test.exe"))
        << testing::PrintToString(work);
}

// A folder of skin images inside the work folder, removed afterwards.
class WorkFolderImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps runs at the same time apart. The leading separator is needed
        // because GetWorkPath ends without one.
        relative = L"\\skin_cache_test_" + std::to_wstring(GetCurrentProcessId());
        folder = CHollinWTS().GetWorkPath(0) + relative;
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes a 4 x 4 image of one colour and returns its path relative to the work folder, the
    // form the tests pass to GetItemHandle.
    CString Write(const wchar_t* name, COLORREF colour)
    {
        WriteBmpFile(folder / name, 4, 4, [colour](int, int) { return colour; });
        return relative + L"\\" + name;
    }

    CString relative;
    std::filesystem::path folder;
};

TEST_F(WorkFolderImages, CacheLoadsEachPathOnceForTheProcess)
{
    CSkinImageMgr* cache = CSkinImageMgr::GetInstance();
    ASSERT_EQ(cache, CSkinImageMgr::GetInstance());
    CString sep = Write(L"menu_sep.bmp", RGB(1, 2, 3));
    CString hot = Write(L"menu_item_hot.bmp", RGB(4, 5, 6));

    HBITMAP first = cache->GetItemHandle(sep);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache->GetItemHandle(sep), first);
    HBITMAP other = cache->GetItemHandle(hot);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);

    // Loaded once: the file going away changes nothing, the bitmap lives on.
    std::filesystem::remove(folder / L"menu_sep.bmp");
    // A second load would fail now, so getting the same handle proves that it came from the cache.
    EXPECT_EQ(cache->GetItemHandle(sep), first);
    BITMAP info{};
    EXPECT_TRUE(GetObjectW(first, sizeof info, &info));
}

TEST_F(WorkFolderImages, MissingImageIsNullUntilItExists)
{
    CSkinImageMgr* cache = CSkinImageMgr::GetInstance();
    // Both tests use the same folder name within a process and share the cache, so this image
    // needs a name the other test does not load.
    CString path = relative + L"\\menu_item_pup.bmp";
    EXPECT_EQ(cache->GetItemHandle(path), nullptr);
    Write(L"menu_item_pup.bmp", RGB(7, 8, 9));
    // The earlier failure must not be remembered: the same path is tried again once the file is
    // there.
    EXPECT_NE(cache->GetItemHandle(path), nullptr);
}

}  // namespace
