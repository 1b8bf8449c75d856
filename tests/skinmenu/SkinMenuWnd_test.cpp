// The popup menu window's skin on real windows: attaching and detaching
// its object, the replacement procedure's message table, and the frame,
// shape and background painted from a small synthetic background image
// whose pixels say where they came from.
#include "SkinMenuMgr.h"

#include "MessagePump.h"
#include "ShownMenu.h"
#include "DibPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

// Live blocks of the global heap: a failed attach must give its object back.
namespace {
long g_liveBlocks = 0;
}

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    ++g_liveBlocks;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    --g_liveBlocks;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kNearKey = RGB(255, 0, 254);
constexpr COLORREF kFill = RGB(252, 252, 254);     // the skin's fill colour
constexpr COLORREF kPrinted = RGB(0, 200, 0);      // what the previous procedure prints
constexpr COLORREF kCentre = RGB(10, 20, 30);
constexpr int kIw = 48, kIh = 40;                  // the background image
constexpr int kTileV = kIh - 12, kTileH = kIw - 12;  // edge strips between the 6-pixel corners
constexpr UINT kMenuShowMsg = 0x01E2;
constexpr wchar_t kClass[] = L"SkinMenuWndTestPopup";

// The background image. Frame pieces and the content's corner cells name
// their own coordinates; the content's side cells vary only along the
// side (so a stretch across it is exact); the centre is one colour.
// Key pixels: the top-left corner's outer pixel, (4, 4) inside the client,
// and one on the left edge strip; beside the first, a near miss.
COLORREF ImagePixel(int x, int y)
{
    if ((x == 0 && y == 0) || (x == 4 && y == 4) || (x == 0 && y == 10))
        return kKey;
    if (x == 1 && y == 0)
        return kNearKey;
    const bool inside = x >= 3 && x < kIw - 3 && y >= 3 && y < kIh - 3;
    const bool midX = x >= 3 + 26 && x < kIw - 3 - 6;
    const bool midY = y >= 3 + 6 && y < kIh - 3 - 6;
    if (inside && midX && midY)
        return kCentre;
    if (inside && midY)
        return RGB(x, 100, 0x40);
    if (inside && midX)
        return RGB(100, y, 0x40);
    return RGB(x, y, 0x80);
}

// A 32 bpp top-down DIB section and its pixels.
struct Dib {
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    int w = 0, h = 0;
    Dib(int width, int height, COLORREF fill) : w(width), h(height)
    {
        BITMAPINFO bmi = TopDown32Info(w, h);
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint32_t*>(p);
        for (int i = 0; i < w * h; ++i)
            bits[i] = ToDibPixel(fill);
    }
    ~Dib() { DeleteObject(bitmap); }
    COLORREF At(int x, int y) const
    {
        GdiFlush();
        return FromDibPixel(bits[y * w + x]);
    }
};

// Any bitmap's pixels, read back in one go.
struct Pixels {
    int w = 0, h = 0;
    std::vector<uint32_t> bits;
    explicit Pixels(HBITMAP bitmap)
    {
        BITMAP bm{};
        GetObjectW(bitmap, sizeof bm, &bm);
        w = bm.bmWidth;
        h = bm.bmHeight;
        bits.resize(static_cast<size_t>(w) * h);
        BITMAPINFO bmi = TopDown32Info(w, h);
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, bitmap, 0, h, bits.data(), &bmi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    COLORREF At(int x, int y) const { return FromDibPixel(bits[y * w + x]); }
};

bool InBand(int x, int y, int w, int h) { return x < 3 || x >= w - 3 || y < 3 || y >= h - 3; }

// The frame a w x h window should show at a band pixel: corners copied
// whole, edges repeating their strips from the strip's start.
COLORREF ExpectedFrame(int x, int y, int w, int h)
{
    const int ix = x < 6 ? x : x >= w - 6 ? kIw - (w - x) : 6 + (x - 6) % kTileH;
    const int iy = y < 6 ? y : y >= h - 6 ? kIh - (h - y) : 6 + (y - 6) % kTileV;
    return ImagePixel(ix, iy);
}

// The client background of a cw x ch client: nine cells split at 26/6/6/6.
COLORREF ExpectedBackground(int x, int y, int cw, int ch)
{
    const int i = x < 26 ? 0 : x < cw - 6 ? 1 : 2;
    const int j = y < 6 ? 0 : y < ch - 6 ? 1 : 2;
    const int sx = i == 0 ? 3 + x : i == 2 ? kIw - 3 - (cw - x) : 35;
    const int sy = j == 0 ? 3 + y : j == 2 ? kIh - 3 - (ch - y) : 20;
    return ImagePixel(sx, sy);
}

// What the test windows' own procedure was given.
struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;
// At WM_NCDESTROY: whether the skin had left already.
struct NcDestroyView {
    bool seen = false;
    HANDLE prop = nullptr;
    size_t mapped = 0;
} g_atNcDestroy;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back({msg, wParam, lParam});
    switch (msg) {
    case WM_NCDESTROY:
        g_atNcDestroy = {true, GetPropW(hWnd, kSkinMenuProp),
                         CSkinMenuMgr::GetInstance()->m_mapMenuWnd.count(hWnd)};
        break;
    case WM_PRINT: {
        // Prints the whole window area, so that the frame must be laid over it.
        RECT rc;
        GetWindowRect(hWnd, &rc);
        OffsetRect(&rc, -rc.left, -rc.top);
        HBRUSH brush = CreateSolidBrush(kPrinted);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        DeleteObject(brush);
        return 0x5A;
    }
    case WM_USER + 1:
        return lParam + 1;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

int Count(UINT msg)
{
    int n = 0;
    for (const Received& r : g_received)
        n += r.msg == msg;
    return n;
}

void RegisterTestClass()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
}

HWND CreateTestWindow(const wchar_t* cls = kClass, LPVOID param = nullptr)
{
    return CreateWindowExW(WS_EX_TOOLWINDOW, cls, L"", WS_POPUP | WS_VISIBLE, 200, 150, 10, 10, nullptr,
                           nullptr, GetModuleHandleW(nullptr), param);
}

void SetSize(HWND hWnd, int w, int h)
{
    SetWindowPos(hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Whether each pixel of a w x h window lies in its window region, as expected.
void ExpectRegion(HWND hWnd, int w, int h, const std::function<bool(int, int)>& kept)
{
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hWnd, rgn), ERROR);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((PtInRegion(rgn, x, y) != FALSE) != kept(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "region at " << x << "," << y;
    DeleteObject(rgn);
}

bool KeptByImage(int x, int y, int w, int h)
{
    return !InBand(x, y, w, h) || ExpectedFrame(x, y, w, h) != kKey;
}

// Every band pixel of a w x h picture against the frame, the rest against
// `inside` (CLR_INVALID: anything); pixels not `shown` are not looked at.
void ExpectFrameAround(const std::function<COLORREF(int, int)>& at, int w, int h,
                       const std::function<COLORREF(int, int)>& inside,
                       const std::function<bool(int, int)>& shown = [](int, int) { return true; })
{
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!shown(x, y))
                continue;
            COLORREF want = InBand(x, y, w, h) ? ExpectedFrame(x, y, w, h) : inside(x, y);
            if (want != CLR_INVALID && at(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << at(x, y)
                              << " instead of " << want;
        }
}

constexpr COLORREF kSeparatorGrey = RGB(180, 180, 180);

class SkinMenuWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterTestClass();
        // Kept to the end of the run: the manager holds on to its images.
        image = new Dib(kIw, kIh, 0);
        for (int y = 0; y < kIh; ++y)
            for (int x = 0; x < kIw; ++x)
                image->bits[y * kIw + x] = ToDibPixel(ImagePixel(x, y));
        selected = new Dib(40, 24, RGB(200, 220, 255));
        // A grey line on row 3; the rest of its caps is the colour key.
        separator = new Dib(40, 7, kSeparatorGrey);
        for (int y = 0; y < 7; ++y)
            for (int x : {0, 1, 2, 3, 4, 35, 36, 37, 38, 39})
                if (y != 3)
                    separator->bits[y * 40 + x] = ToDibPixel(RGB(255, 0, 255));
    }
    void SetUp() override
    {
        UseImage(true);
        mgr->m_bActive = TRUE;
        g_received.clear();
        g_atNcDestroy = {};
    }
    void TearDown() override
    {
        for (HWND hWnd : windows)
            DestroyWindow(hWnd);
        PumpPending();
        mgr->m_bActive = FALSE;
        UseImage(true);
    }
    void UseImage(bool present)
    {
        mgr->SetImages(present ? image->bitmap : nullptr, selected->bitmap, separator->bitmap, nullptr);
    }
    // A popup of the test class carrying the skin, at w x h.
    HWND Skinned(int w, int h)
    {
        HWND hWnd = CreateTestWindow();
        windows.push_back(hWnd);
        mgr->AttachMenuWnd(hWnd, SkinMenuWndProc);
        SetSize(hWnd, w, h);
        g_received.clear();
        return hWnd;
    }
    CSkinMenuWnd* Object(HWND hWnd)
    {
        auto it = mgr->m_mapMenuWnd.find(hWnd);
        return it == mgr->m_mapMenuWnd.end() ? nullptr : it->second.get();
    }

    static Dib* image;
    static Dib* selected;
    static Dib* separator;
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    std::vector<HWND> windows;
};
Dib* SkinMenuWindow::image = nullptr;
Dib* SkinMenuWindow::selected = nullptr;
Dib* SkinMenuWindow::separator = nullptr;

TEST(SkinMenuTiling, WholeStripsFromTheStartThenTheStripsHead)
{
    struct Case {
        int length, tile;
        std::vector<SkinTileCopy> copies;
    } cases[] = {
        {88, 28, {{0, 28}, {28, 28}, {56, 28}, {84, 4}}},  // a 100-pixel side less two 6-pixel corners
        {56, 28, {{0, 28}, {28, 28}}},                     // no remainder
        {18, 36, {{0, 18}}},                               // shorter than one tile
        {1, 1, {{0, 1}}},
        {0, 28, {}},
        {10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " by " << c.tile);
        EXPECT_EQ(TileEdge(c.length, c.tile), c.copies);
    }
}

TEST_F(SkinMenuWindow, AttachSetsPropertyAndEntryOnceAndDetachRemovesThemFirst)
{
    HWND hWnd = Skinned(30, 40);
    CSkinMenuWnd* wnd = Object(hWnd);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(GetPropW(hWnd, kSkinMenuProp), wnd);
    EXPECT_EQ(wnd->m_hWnd, hWnd);
    EXPECT_EQ(wnd->m_pfnOldProc, RecordingProc);
    EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SkinMenuWndProc));
    EXPECT_EQ(wnd->m_crFill, kFill);
    EXPECT_EQ(wnd->m_style.rcFrame.left, 3);
    EXPECT_EQ(wnd->m_style.nAlpha, 255);

    // A second attach (0x01E2 after WM_CREATE) finds the entry.
    mgr->AttachMenuWnd(hWnd, SkinMenuWndProc);
    EXPECT_EQ(Object(hWnd), wnd);
    EXPECT_EQ(wnd->m_pfnOldProc, RecordingProc);
    EXPECT_EQ(GetPropW(hWnd, kSkinMenuProp), wnd);

    DestroyWindow(hWnd);
    EXPECT_TRUE(g_atNcDestroy.seen);
    EXPECT_EQ(g_atNcDestroy.prop, nullptr);
    EXPECT_EQ(g_atNcDestroy.mapped, 0u);
    EXPECT_EQ(mgr->m_mapMenuWnd.count(hWnd), 0u);
}

TEST_F(SkinMenuWindow, FailedAttachLeavesNoPropertyAndNoObject)
{
    // Another process's window: its procedure cannot be replaced from here.
    HWND desktop = GetDesktopWindow();
    ASSERT_EQ(SetWindowLongPtrW(desktop, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinMenuWndProc)), 0);
    long before = g_liveBlocks;
    mgr->AttachMenuWnd(desktop, SkinMenuWndProc);
    EXPECT_EQ(g_liveBlocks, before);
    EXPECT_EQ(mgr->m_mapMenuWnd.count(desktop), 0u);
    EXPECT_EQ(GetPropW(desktop, kSkinMenuProp), nullptr);
}

TEST_F(SkinMenuWindow, InactiveManagerPassesEverythingOnUnchanged)
{
    HWND hWnd = Skinned(30, 40);
    CSkinMenuWnd* wnd = Object(hWnd);
    mgr->m_bActive = FALSE;
    RECT rc{10, 20, 110, 220};
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rc)},
        {WM_ERASEBKGND, reinterpret_cast<WPARAM>(GetDC(nullptr)), 0},
        {WM_NCPAINT, 1, 0},
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(30, 40)},
        {WM_USER + 1, 7, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        g_received.clear();
        LRESULT r = SendMessageW(hWnd, c.msg, c.wParam, c.lParam);
        ASSERT_EQ(g_received.size(), 1u);
        EXPECT_EQ(g_received[0].wParam, c.wParam);
        EXPECT_EQ(g_received[0].lParam, c.lParam);
        if (c.msg == WM_USER + 1) {
            EXPECT_EQ(r, 10);
        }
    }
    ReleaseDC(nullptr, reinterpret_cast<HDC>(cases[1].wParam));
    EXPECT_EQ(rc.left, 10);  // a popup without border keeps its whole rectangle
    EXPECT_EQ(rc.bottom, 220);

    // Destroyed while inactive: the object and its entry go all the same,
    // before the previous procedure sees the message.
    ASSERT_NE(wnd, nullptr);
    DestroyWindow(hWnd);
    EXPECT_TRUE(g_atNcDestroy.seen);
    EXPECT_EQ(g_atNcDestroy.prop, nullptr);
    EXPECT_EQ(Object(hWnd), nullptr);
}

TEST_F(SkinMenuWindow, UnlistedMessagesReachThePreviousProcedureOnce)
{
    HWND hWnd = Skinned(30, 40);
    EXPECT_EQ(SendMessageW(hWnd, WM_USER + 1, 7, 9), 10);
    ASSERT_EQ(Count(WM_USER + 1), 1);
    EXPECT_EQ(g_received.back().wParam, 7u);
    EXPECT_EQ(g_received.back().lParam, 9);

    // Without its property the procedure has nowhere to pass a message to.
    HANDLE prop = RemovePropW(hWnd, kSkinMenuProp);
    g_received.clear();
    EXPECT_EQ(SendMessageW(hWnd, WM_USER + 1, 7, 9), 0);
    EXPECT_TRUE(g_received.empty());
    SetPropW(hWnd, kSkinMenuProp, prop);
}

TEST_F(SkinMenuWindow, NcCalcSizeInsetsByTheFrameAndReturnsZero)
{
    HWND hWnd = Skinned(30, 40);
    for (WPARAM wParam : {0, 1}) {
        SCOPED_TRACE(wParam);
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = {10, 20, 110, 220};
        RECT plain{10, 20, 110, 220};
        RECT& rc = wParam ? params.rgrc[0] : plain;
        LPARAM lParam = wParam ? reinterpret_cast<LPARAM>(&params) : reinterpret_cast<LPARAM>(&plain);
        g_received.clear();
        EXPECT_EQ(SendMessageW(hWnd, WM_NCCALCSIZE, wParam, lParam), 0);
        EXPECT_EQ(Count(WM_NCCALCSIZE), 0);
        EXPECT_EQ(rc.left, 13);
        EXPECT_EQ(rc.top, 23);
        EXPECT_EQ(rc.right, 107);
        EXPECT_EQ(rc.bottom, 217);
    }
    RECT client;
    GetClientRect(hWnd, &client);
    EXPECT_EQ(client.right, 24);
    EXPECT_EQ(client.bottom, 34);
}

TEST_F(SkinMenuWindow, FrameBitmapTilesTheEdgesAndCopiesTheCorners)
{
    const int w = 30, h = 100;
    HWND hWnd = Skinned(w, h);
    CSkinMenuWnd* wnd = Object(hWnd);
    ASSERT_TRUE(wnd->m_hbmFrame);
    Pixels frame(wnd->m_hbmFrame.GetSafeHandle());
    ASSERT_EQ(frame.w, w);
    ASSERT_EQ(frame.h, h);
    ExpectFrameAround([&](int x, int y) { return frame.At(x, y); }, w, h,
                      [](int, int) { return CLR_INVALID; });

    // The left edge, 88 rows between the corners, from a 28-row strip:
    // copies at rows 6, 34, 62 and the strip's first 4 rows at 90.
    const int leftEdge[][2] = {{0, 0},   {5, 5},   {6, 6},   {33, 33}, {34, 6},  {61, 33},
                               {62, 6},  {89, 33}, {90, 6},  {93, 9},  {94, 34}, {99, 39}};
    for (const auto& row : leftEdge)
        EXPECT_EQ(frame.At(1, row[0]), ImagePixel(1, row[1])) << "row " << row[0];
    // The top edge is 18 columns, shorter than its 36-column strip: its head once.
    const int topEdge[][2] = {{5, 5}, {6, 6}, {23, 23}, {24, 42}, {29, 47}};
    for (const auto& col : topEdge)
        EXPECT_EQ(frame.At(col[0], 1), ImagePixel(col[1], 1)) << "column " << col[0];
}

TEST_F(SkinMenuWindow, RegionCutsExactlyTheKeyPixelsOfTheBand)
{
    const int w = 30, h = 100;
    HWND hWnd = Skinned(w, h);
    ExpectRegion(hWnd, w, h, [&](int x, int y) { return KeptByImage(x, y, w, h); });
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetWindowRgn(hWnd, rgn);
    struct Case {
        int x, y;
        bool kept;
    } cases[] = {
        {0, 0, false},                                // key at the corner's outer pixel
        {1, 0, true},                                 // RGB(255,0,254) is no key
        {4, 4, true},                                 // key inside the client: not scanned
        {0, 10, false}, {0, 38, false}, {0, 66, false},  // a strip's key, tiled
        {0, 94, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PtInRegion(rgn, c.x, c.y) != FALSE, c.kept) << c.x << "," << c.y;
    DeleteObject(rgn);
}

TEST_F(SkinMenuWindow, MoveRebuildsTheRegionFromTheUnchangedFrameBitmap)
{
    const int w = 30, h = 100;
    // Moved while it has no frame bitmap (as before its first size): a
    // plain rectangle. The frame's inset is in place already, so setting
    // the region (which recomputes the frame) does not resize the client.
    HWND early = Skinned(w, h);
    Object(early)->m_hbmFrame.DeleteObject();
    SetWindowPos(early, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(Object(early)->m_hbmFrame);
    ExpectRegion(early, w, h, [](int, int) { return true; });

    HWND hWnd = Skinned(w, h);
    CSkinMenuWnd* wnd = Object(hWnd);
    HBITMAP built = wnd->m_hbmFrame.GetSafeHandle();
    {
        // Marks the bitmap only: a region from the image would not have it.
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, built);
        SetPixel(mem, 10, 1, kKey);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    SetWindowRgn(hWnd, nullptr, FALSE);
    HDC dc = GetWindowDC(hWnd);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    g_received.clear();
    SetWindowPos(hWnd, nullptr, 230, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Count(WM_MOVE), 1);
    EXPECT_EQ(Count(WM_SIZE), 0);
    EXPECT_EQ(wnd->m_hbmFrame.GetSafeHandle(), built);
    auto kept = [&](int x, int y) { return KeptByImage(x, y, w, h) && !(x == 10 && y == 1); };
    ExpectRegion(hWnd, w, h, kept);
    // And the frame is painted again.
    ExpectFrameAround([&](int x, int y) { return GetPixel(dc, x, y); }, w, h,
                      [](int, int) { return CLR_INVALID; }, kept);
    ReleaseDC(hWnd, dc);
}

TEST_F(SkinMenuWindow, NoBackgroundImageGivesARectangleOfFillColour)
{
    UseImage(false);
    const int w = 30, h = 100;
    HWND hWnd = Skinned(w, h);
    CSkinMenuWnd* wnd = Object(hWnd);
    ExpectRegion(hWnd, w, h, [](int, int) { return true; });
    ASSERT_TRUE(wnd->m_hbmFrame);
    Pixels frame(wnd->m_hbmFrame.GetSafeHandle());
    Dib client(w - 6, h - 6, 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, client.bitmap);
    EXPECT_EQ(SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0), 1);
    SelectObject(mem, old);
    DeleteDC(mem);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF got = InBand(x, y, w, h) ? frame.At(x, y) : client.At(x - 3, y - 3);
            if (got != kFill && ++wrong <= 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << got;
        }
}

TEST_F(SkinMenuWindow, EraseBackgroundPaintsNinePartsAndReturnsOne)
{
    const int w = 100, h = 80, cw = w - 6, ch = h - 6;
    HWND hWnd = Skinned(w, h);
    Dib client(cw, ch, 0);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, client.bitmap);
    EXPECT_EQ(SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0), 1);
    SelectObject(mem, old);
    DeleteDC(mem);
    EXPECT_EQ(Count(WM_ERASEBKGND), 0);

    CSkinMenuWnd* wnd = Object(hWnd);
    EXPECT_EQ(wnd->m_rcClient.right, cw);
    EXPECT_EQ(wnd->m_rcClient.bottom, ch);
    ASSERT_TRUE(wnd->m_hbmClient);
    Pixels kept(wnd->m_hbmClient.GetSafeHandle());
    EXPECT_EQ(kept.w, cw);
    int wrong = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            COLORREF want = ExpectedBackground(x, y, cw, ch);
            if ((client.At(x, y) != want || kept.At(x, y) != want) && ++wrong <= 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << client.At(x, y) << " instead of "
                              << want;
        }
    // Cells by name: icon column, stretched centre, right margin, corners.
    struct Case {
        int x, y, sx, sy;
    } cells[] = {
        {0, 0, 3, 3}, {25, 5, 28, 8}, {1, 1, 4, 4}, {93, 73, 44, 36}, {88, 0, 39, 3},
        {10, 40, 13, 20}, {90, 40, 41, 20}, {50, 2, 35, 5}, {50, 70, 35, 33}, {50, 40, 35, 20},
    };
    for (const Case& c : cells)
        EXPECT_EQ(client.At(c.x, c.y), ImagePixel(c.sx, c.sy)) << c.x << "," << c.y;
}

TEST_F(SkinMenuWindow, NcPaintDrawsTheWholeFrameAndReturnsZero)
{
    const int w = 30, h = 100;
    HWND hWnd = Skinned(w, h);
    HDC dc = GetWindowDC(hWnd);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HRGN corner = CreateRectRgn(200, 150, 201, 151);  // names one pixel only
    EXPECT_EQ(SendMessageW(hWnd, WM_NCPAINT, reinterpret_cast<WPARAM>(corner), 0), 0);
    DeleteObject(corner);
    EXPECT_EQ(Count(WM_NCPAINT), 0);
    // Pixels cut out of the window cannot be read back through its DC.
    ExpectFrameAround([&](int x, int y) { return GetPixel(dc, x, y); }, w, h,
                      [](int, int) { return RGB(0, 0, 0); },
                      [&](int x, int y) { return KeptByImage(x, y, w, h); });
    ReleaseDC(hWnd, dc);
}

TEST_F(SkinMenuWindow, PrintDrawsTheFrameAroundWhatTheMenuPrinted)
{
    const int w = 30, h = 100;
    HWND hWnd = Skinned(w, h);
    struct Case {
        const char* how;
        std::function<void(HDC)> print;
    } cases[] = {
        {"sent without PRF_NONCLIENT",
         [&](HDC dc) { EXPECT_EQ(SendMessageW(hWnd, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT), 0x5A); }},
        {"PrintWindow", [&](HDC dc) { EXPECT_TRUE(PrintWindow(hWnd, dc, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Dib picture(w, h, 0);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, picture.bitmap);
        g_received.clear();
        c.print(mem);
        SelectObject(mem, old);
        DeleteDC(mem);
        EXPECT_EQ(Count(WM_PRINT), 1);
        ExpectFrameAround([&](int x, int y) { return picture.At(x, y); }, w, h,
                          [](int, int) { return kPrinted; });
    }
}

// Menu windows shown from hidden, as a menu shows: every one of a size gets
// the pictures made for the first, until the images change.
TEST_F(SkinMenuWindow, WindowsShownAtOneSizeShareTheirPicturesUntilTheImagesChange)
{
    struct Shown {
        HWND hWnd;
        int w, h;
    };
    const auto show = [&](int w, int h) {
        // Created without area, as a menu window is.
        HWND hWnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP, 200, 150, 0, 0, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        windows.push_back(hWnd);
        mgr->AttachMenuWnd(hWnd, SkinMenuWndProc);
        SetWindowPos(hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The window grows by the frame band its class has no border for.
        RECT rc{};
        GetWindowRect(hWnd, &rc);
        return Shown{hWnd, static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top)};
    };
    const auto frameOf = [&](const Shown& s) { return Object(s.hWnd)->m_hbmFrame.GetSafeHandle(); };
    const auto erase = [&](const Shown& s) {
        HDC dc = GetDC(s.hWnd);
        SendMessageW(s.hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(s.hWnd, dc);
        return Object(s.hWnd)->m_hbmClient.GetSafeHandle();
    };
    const auto expectImageFrame = [&](const Shown& s) {
        Pixels frame(frameOf(s));
        ExpectFrameAround([&](int x, int y) { return frame.At(x, y); }, s.w, s.h,
                          [](int, int) { return CLR_INVALID; });
        ExpectRegion(s.hWnd, s.w, s.h, [&](int x, int y) { return KeptByImage(x, y, s.w, s.h); });
    };
    const Shown wider = show(40, 100);
    const Shown first = show(30, 100), second = show(30, 100);
    ASSERT_EQ(second.w, first.w);
    ASSERT_EQ(second.h, first.h);
    ASSERT_NE(frameOf(second), nullptr);
    EXPECT_EQ(frameOf(second), frameOf(first));
    expectImageFrame(first);
    expectImageFrame(second);
    // Another size has pictures of its own.
    ASSERT_NE(wider.w, first.w);
    EXPECT_NE(frameOf(wider), frameOf(first));
    expectImageFrame(wider);
    EXPECT_NE(erase(wider), erase(first));
    EXPECT_EQ(erase(second), erase(first));

    // New images: a window of the first size shows them, not the old ones.
    const COLORREF plain = RGB(10, 20, 30);
    Dib solid(kIw, kIh, plain);
    mgr->SetImages(solid.bitmap, selected->bitmap, separator->bitmap, nullptr);
    const Shown renewed = show(30, 100);
    ASSERT_EQ(renewed.w, first.w);
    Pixels frame(frameOf(renewed));
    int wrong = 0;
    for (int y = 0; y < renewed.h; ++y)
        for (int x = 0; x < renewed.w; ++x)
            if (InBand(x, y, renewed.w, renewed.h) && frame.At(x, y) != plain && ++wrong <= 5)
                ADD_FAILURE() << "frame at " << x << "," << y << ": " << std::hex << frame.At(x, y);
    ExpectRegion(renewed.hWnd, renewed.w, renewed.h, [](int, int) { return true; });
    Pixels background(erase(renewed));
    EXPECT_EQ(background.At(0, 0), plain);
    EXPECT_EQ(background.At(renewed.w - 7, renewed.h - 7), plain);
    UseImage(true);
}

// Real "#32768" windows, attached through the manager's hook.
class SkinMenuHook : public SkinMenuWindow {
protected:
    void SetUp() override
    {
        SkinMenuWindow::SetUp();
        mgr->m_bActive = FALSE;
        owner = CreateTestWindow();
        menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, 1, L"一");
    }
    void TearDown() override
    {
        SkinMenuWindow::TearDown();  // windows go while the skin is still on
        mgr->EnableSkin(FALSE, nullptr, owner);
        DestroyWindow(owner);
        DestroyMenu(menu);
    }
    HWND MenuWindow()
    {
        HWND hWnd = CreateTestWindow(L"#32768", menu);
        windows.push_back(hWnd);
        return hWnd;
    }
    static BOOL Effect(UINT get)
    {
        BOOL on = FALSE;
        SystemParametersInfoW(get, 0, &on, 0);
        return on;
    }
    static void SetEffects(BOOL on)
    {
        SystemParametersInfoW(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(on)), 0);
        SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(on)), 0);
    }
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(SkinMenuHook, MenuWindowsAreAttachedOnceAndOtherClassesNever)
{
    mgr->EnableSkin(TRUE, nullptr, owner);
    HWND hWnd = MenuWindow();
    CSkinMenuWnd* wnd = Object(hWnd);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(GetPropW(hWnd, kSkinMenuProp), wnd);
    SendMessageW(hWnd, kMenuShowMsg, 0, 0);
    EXPECT_EQ(Object(hWnd), wnd);
    EXPECT_NE(wnd->m_pfnOldProc, SkinMenuWndProc);

    HWND other = CreateTestWindow();
    windows.push_back(other);
    SendMessageW(other, kMenuShowMsg, 0, 0);
    EXPECT_EQ(Object(other), nullptr);
    EXPECT_EQ(GetPropW(other, kSkinMenuProp), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(RecordingProc));
}

TEST_F(SkinMenuHook, LayeredOnlyWhenAttachedAtCreation)
{
    struct Case {
        const char* attachedOn;
        bool atCreate;
    } cases[] = {{"WM_CREATE", true}, {"0x01E2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attachedOn);
        SetEffects(TRUE);
        if (c.atCreate)
            mgr->EnableSkin(TRUE, nullptr, owner);
        HWND hWnd = MenuWindow();
        if (!c.atCreate) {
            EXPECT_EQ(Object(hWnd), nullptr);
            mgr->EnableSkin(TRUE, nullptr, owner);
            SendMessageW(hWnd, kMenuShowMsg, 0, 0);
        }
        ASSERT_NE(Object(hWnd), nullptr);
        const bool layered = (GetWindowLongPtrW(hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        EXPECT_EQ(layered, c.atCreate);
        BYTE alpha = 0;
        DWORD flags = 0;
        EXPECT_EQ(GetLayeredWindowAttributes(hWnd, nullptr, &alpha, &flags) != FALSE, c.atCreate);
        if (c.atCreate) {
            EXPECT_EQ(alpha, 255);
            EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
        }
        EXPECT_EQ(Effect(SPI_GETMENUFADE), !c.atCreate);
        EXPECT_EQ(Effect(SPI_GETMENUANIMATION), !c.atCreate);
        DestroyWindow(hWnd);
        windows.pop_back();
        EXPECT_EQ(Object(hWnd), nullptr);
        mgr->EnableSkin(FALSE, nullptr, owner);
    }
    SetEffects(FALSE);
}

// What the skin of a tracked menu looked like while the menu was open.
struct TrackedMenu {
    static HWND window;
    static bool mapped, propSet, layered, hasFrame, regionCut, backgroundKept, separatorLine,
        itemsInside;
    static BYTE alpha;
    static RECT outer, inner;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND menu = ShownMenuWindow();
        if (!menu)
            return;
        KillTimer(nullptr, id);
        window = menu;
        CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
        auto it = mgr->m_mapMenuWnd.find(menu);
        mapped = it != mgr->m_mapMenuWnd.end();
        propSet = mapped && GetPropW(menu, kSkinMenuProp) == it->second.get();
        hasFrame = mapped && it->second->m_hbmFrame;
        layered = (GetWindowLongPtrW(menu, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        DWORD flags = 0;
        GetLayeredWindowAttributes(menu, nullptr, &alpha, &flags);
        GetWindowRect(menu, &outer);
        GetClientRect(menu, &inner);
        ClientToScreen(menu, reinterpret_cast<POINT*>(&inner.left));
        ClientToScreen(menu, reinterpret_cast<POINT*>(&inner.right));
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        // The image's key at its top-left pixel shapes the window's corner.
        regionCut = GetWindowRgn(menu, rgn) != ERROR && !PtInRegion(rgn, 0, 0) && PtInRegion(rgn, 3, 3);
        DeleteObject(rgn);
        // The client's corner lies outside every item, and the separator's
        // caps let the background through: after the menu's own painting
        // both show the skin's background again, under the separator's line.
        RECT sep{};
        auto hmenu = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
        GetMenuItemRect(nullptr, hmenu, 1, &sep);
        MapWindowPoints(nullptr, menu, reinterpret_cast<POINT*>(&sep), 2);
        if (mapped && it->second->m_hbmClient) {
            HDC screen = GetDC(menu);
            CMemoryDC mem(screen);
            CSelectObject sel(mem.GetSafeHdc(), it->second->m_hbmClient.GetSafeHandle());
            backgroundKept = true;
            for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{2, 5}, POINT{sep.left + 1, sep.top},
                            POINT{sep.right - 2, sep.top + 1}})
                backgroundKept = backgroundKept && GetPixel(screen, p.x, p.y) == GetPixel(mem.GetSafeHdc(), p.x, p.y);
            separatorLine = GetPixel(screen, sep.left + 10, sep.top + 3) == kSeparatorGrey &&
                            GetPixel(screen, sep.right - 2, sep.top + 3) == kSeparatorGrey;
            ReleaseDC(menu, screen);
        }
        // The frame band is room of its own: no item reaches under it.
        RECT client;
        GetClientRect(menu, &client);
        itemsInside = true;
        for (int i = 0; i < GetMenuItemCount(hmenu); ++i) {
            RECT item{};
            GetMenuItemRect(nullptr, hmenu, i, &item);
            MapWindowPoints(nullptr, menu, reinterpret_cast<POINT*>(&item), 2);
            itemsInside = itemsInside && item.left >= 0 && item.top >= 0 && item.right <= client.right &&
                          item.bottom <= client.bottom;
        }
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    }
};
HWND TrackedMenu::window = nullptr;
bool TrackedMenu::mapped = false, TrackedMenu::propSet = false, TrackedMenu::layered = false,
     TrackedMenu::hasFrame = false, TrackedMenu::regionCut = false, TrackedMenu::backgroundKept = false,
     TrackedMenu::separatorLine = false, TrackedMenu::itemsInside = false;
BYTE TrackedMenu::alpha = 0;
RECT TrackedMenu::outer{}, TrackedMenu::inner{};

TEST_F(SkinMenuHook, TrackedMenuIsSkinnedAndLeavesNoEntry)
{
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 2, L"二");
    SetWindowPos(owner, HWND_TOP, 100, 100, 300, 200, SWP_SHOWWINDOW);
    SetForegroundWindow(owner);
    mgr->EnableSkin(TRUE, menu, owner);
    SetTimer(nullptr, 0, 30, &TrackedMenu::OnTimer);
    TrackPopupMenu(menu, TPM_RETURNCMD, 150, 150, 0, owner, nullptr);
    EXPECT_TRUE(mgr->m_mapMenuWnd.empty());
    mgr->EnableSkin(FALSE, nullptr, owner);

    ASSERT_NE(TrackedMenu::window, nullptr);
    EXPECT_TRUE(TrackedMenu::mapped);
    EXPECT_TRUE(TrackedMenu::propSet);
    EXPECT_TRUE(TrackedMenu::hasFrame);
    EXPECT_TRUE(TrackedMenu::layered);
    EXPECT_EQ(TrackedMenu::alpha, 255);
    EXPECT_TRUE(TrackedMenu::regionCut);
    EXPECT_TRUE(TrackedMenu::backgroundKept);
    EXPECT_TRUE(TrackedMenu::separatorLine);
    EXPECT_TRUE(TrackedMenu::itemsInside);
    const RECT& o = TrackedMenu::outer;
    const RECT& i = TrackedMenu::inner;
    EXPECT_GT(o.right - o.left, 6);
    EXPECT_EQ(i.left - o.left, 3);
    EXPECT_EQ(i.top - o.top, 3);
    EXPECT_EQ(o.right - i.right, 3);
    EXPECT_EQ(o.bottom - i.bottom, 3);
}

}  // namespace
