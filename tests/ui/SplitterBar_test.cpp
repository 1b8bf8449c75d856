// The splitter bar in a real top-level window: its shape from the
// rectangle, dragging by the real mouse messages, the owner's notification,
// the marker, the painting and the cursor.
#include "SplitterBar.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

namespace {

constexpr UINT kBarId = 1005;
// Neither offset is zero, so screen and parent client coordinates differ by (40, 30). A test that
// compared one with the other by mistake would fail instead of passing by luck.
constexpr int kParentX = 40, kParentY = 30;

struct Received {
    WPARAM wParam;
    SplitterNotify notify;
};

// Filled by ParentProc and read by the tests. The window gets its address through lpCreateParams,
// so the object has to outlive the window; TearDown waits for the destroyed flag for that reason.
struct ParentState {
    std::vector<Received> notes;
    bool destroyed = false;
};

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null for a message that arrives before WM_NCCREATE has stored the pointer. WM_NOTIFY uses it
    // unchecked, since a bar can send that only once the parent exists.
    auto* state = reinterpret_cast<ParentState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_NOTIFY:
        // Copied by value, because the sender's structure need not exist after the call returns,
        // while the tests look at the note later.
        state->notes.push_back({wp, *reinterpret_cast<const SplitterNotify*>(lp)});
        return 0;
    // The last message a window receives, so once the flag is set nothing writes to the state
    // through this window again.
    case WM_NCDESTROY:
        if (state)
            state->destroyed = true;
        break;
    }
    // WM_NCCREATE has to reach this call as well: its TRUE result lets the creation go on, and a
    // plain 0 would make CreateWindowExW return null.
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Opens the bar's state to the tests and records every marker drawing.
class TestBar : public CSplitterBar {
public:
    using CSplitterBar::m_bDragging;
    using CSplitterBar::m_nOrientation;
    using CSplitterBar::m_nRangeMax;
    using CSplitterBar::m_nRangeMin;
    using CSplitterBar::m_nStartPos;
    using CSplitterBar::m_ptDrag;

    std::vector<POINT> drawn;  // m_ptDrag at each drawing

    void DrawDragLine(CDC* dc, int x, int y) override
    {
        // The bar must pass the marker it holds at that moment. Erasing means drawing again at the
        // old point, so a bar that changed m_ptDrag before erasing would leave the old lines on
        // the screen.
        EXPECT_EQ(x, m_ptDrag.x);
        EXPECT_EQ(y, m_ptDrag.y);
        drawn.push_back(m_ptDrag);
        CSplitterBar::DrawDragLine(dc, x, y);
    }
};

// Gives each test a fresh visible parent with its own ParentState. Tests create bars as children
// of it and drive them with SendMessageW, which returns after the bar has handled the message, so
// results can be checked at once without pumping.
class SplitterBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AcctMgrSplitterParent";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // The result is not checked: the class stays registered after the first test, so later
        // calls in the same process fail and CreateWindowExW uses the existing class.
        RegisterClassW(&wc);
        parentHwnd = CreateWindowExW(0, wc.lpszClassName, L"splitter", WS_POPUP | WS_VISIBLE,
                                     kParentX, kParentY, 600, 560, nullptr, nullptr,
                                     wc.hInstance, &state);
        ASSERT_NE(parentHwnd, nullptr);
        // Create takes a CWnd as parent, hence the wrapper around the raw handle. The notes depend
        // on WM_NOTIFY still getting through it to ParentProc.
        ASSERT_TRUE(parent.SubclassWindow(parentHwnd));
        PumpPending();
    }

    void TearDown() override
    {
        // Detached before the window is destroyed, so that ParentProc gets WM_NCDESTROY directly
        // and can set the flag awaited below.
        parent.UnsubclassWindow();
        DestroyWindow(parentHwnd);
        EXPECT_TRUE(PumpUntil([&] { return state.destroyed; }));
    }

    // The bar's rectangle in the parent's client coordinates.
    CRect InParent(HWND hwnd) const
    {
        CRect rc;
        GetWindowRect(hwnd, &rc);
        // The count of 2 treats the rectangle as two points, so that both corners are mapped.
        MapWindowPoints(nullptr, parentHwnd, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    // A parent client point in the bar's client coordinates, as a mouse lParam.
    LPARAM MouseAt(HWND bar, int x, int y) const
    {
        // The result can be negative, as in a real drag with the mouse captured: for a bar at (10,
        // 200), parent point (600, 20) becomes (590, -180). The bar has to read the two halves of
        // lParam as signed 16-bit values.
        POINT pt{x, y};
        MapWindowPoints(parentHwnd, bar, &pt, 1);
        return MAKELPARAM(static_cast<SHORT>(pt.x), static_cast<SHORT>(pt.y));
    }

    POINT MarkerInParent(const TestBar& bar) const
    {
        // m_ptDrag is kept in screen coordinates, while the tables of the tests use the parent's
        // client coordinates.
        POINT pt = bar.m_ptDrag;
        ScreenToClient(parentHwnd, &pt);
        return pt;
    }

    ParentState state;
    HWND parentHwnd = nullptr;
    CWnd parent;
};

TEST_F(SplitterBar, TakesItsOrientationAndThicknessFromTheRectangle)
{
    // The longer side decides the orientation, and the square 40 by 40 case counts as horizontal.
    // The left and top edges stay and the thickness becomes 5: a width of 10 from x = 100 ends at
    // 105, and a bar already 5 high is unchanged.
    struct Case {
        CRect given;
        int orientation;
        CRect made;
    } cases[] = {
        {{100, 50, 110, 300}, SPLIT_VERTICAL, {100, 50, 105, 300}},
        {{10, 200, 590, 210}, SPLIT_HORIZONTAL, {10, 200, 590, 205}},
        {{20, 20, 60, 60}, SPLIT_HORIZONTAL, {20, 20, 60, 25}},
        {{17, 176, 97, 181}, SPLIT_HORIZONTAL, {17, 176, 97, 181}},
    };
    for (const Case& c : cases) {
        TestBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, c.given, &parent, kBarId));
        EXPECT_EQ(bar.m_nOrientation, c.orientation);
        EXPECT_EQ(InParent(bar.m_hWnd), c.made);
        EXPECT_FALSE(bar.m_bDragging);
        EXPECT_EQ(GetDlgCtrlID(bar.m_hWnd), static_cast<int>(kBarId));
        // SS_NOTIFY is not among the styles passed in, so Create has to add it. A static control
        // without it answers hit tests as transparent and gets no mouse messages.
        EXPECT_EQ(GetWindowLongW(bar.m_hWnd, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | SS_NOTIFY),
                  WS_CHILD | WS_VISIBLE | SS_NOTIFY);
        EXPECT_EQ(bar.GetWindowText(), L"");
        // The range collapses onto the centre line, taken in screen coordinates.
        CRect screen = bar.GetWindowRect();
        // For the first case the screen left edge is 100 + 40 = 140 and the width 5, so the centre
        // is 140 + 5 / 2 = 142, with integer division.
        int centre = c.orientation == SPLIT_VERTICAL ? screen.left + screen.Width() / 2
                                                     : screen.top + screen.Height() / 2;
        EXPECT_EQ(bar.m_nRangeMin, centre);
        EXPECT_EQ(bar.m_nRangeMax, centre);
        // SetOrientation returns the previous value. The second call therefore reports
        // SPLIT_VERTICAL, which the first one has just set, whatever the bar started with.
        EXPECT_EQ(bar.SetOrientation(SPLIT_VERTICAL), c.orientation);
        EXPECT_EQ(bar.SetOrientation(SPLIT_HORIZONTAL), SPLIT_VERTICAL);
        DestroyWindow(bar.m_hWnd);
    }
    // LoadCursorW returns a shared handle for a system cursor, so comparing handles is enough.
    EXPECT_EQ(g_hCursorSizeWE, LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_EQ(g_hCursorSizeNS, LoadCursorW(nullptr, IDC_SIZENS));
}

TEST_F(SplitterBar, DragMovesTheBarToTheClampedMarkerAndNotifiesTheOwner)
{
    // Mouse points in the parent's client coordinates; the range is 90..490.
    struct Case {
        CRect given;
        std::vector<POINT> moves;
        POINT marker;  // parent client; both coordinates clamped
        CRect after;
        int delta;
    } cases[] = {
        {{10, 200, 590, 210}, {{300, 350}}, {300, 350}, {10, 348, 590, 353}, 148},
        {{10, 200, 590, 210}, {{300, 350}, {600, 20}}, {490, 90}, {10, 88, 590, 93}, -112},
        {{10, 200, 590, 210}, {{50, 700}}, {90, 490}, {10, 488, 590, 493}, 288},
        {{10, 200, 590, 210}, {{300, 202}}, {300, 202}, {10, 200, 590, 205}, 0},
        {{100, 50, 110, 400}, {{700, 300}}, {490, 300}, {488, 50, 493, 400}, 388},
        {{100, 50, 110, 400}, {{95, 80}}, {95, 90}, {93, 50, 98, 400}, -7},
    };
    for (const Case& c : cases) {
        state.notes.clear();
        TestBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, c.given, &parent, kBarId));
        bar.SetRange(90, 490);
        HWND hwnd = bar.m_hWnd;
        CRect before = InParent(hwnd);
        // Pressed off the centre line: the marker still starts on it.
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 0));
        EXPECT_TRUE(bar.m_bDragging);
        EXPECT_EQ(GetCapture(), hwnd);
        POINT start = bar.m_ptDrag;
        bool vertical = bar.m_nOrientation == SPLIT_VERTICAL;
        // The start is kept as a screen coordinate on the axis the bar moves along, x for a
        // vertical bar and y for a horizontal one. The expected deltas are the last marker minus
        // this start.
        EXPECT_EQ(bar.m_nStartPos, vertical ? start.x : start.y);
        for (POINT p : c.moves)
            SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MouseAt(hwnd, p.x, p.y));
        POINT marker = MarkerInParent(bar);
        EXPECT_EQ(marker.x, c.marker.x);
        EXPECT_EQ(marker.y, c.marker.y);
        // The release's own point is not used: the last marker decides.
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MouseAt(hwnd, 5, 5));
        EXPECT_FALSE(bar.m_bDragging);
        EXPECT_NE(GetCapture(), hwnd);
        EXPECT_EQ(InParent(hwnd), c.after);
        EXPECT_EQ(InParent(hwnd).Width(), before.Width());
        // One note for the whole drag, even in the case with two moves. This is an ASSERT because
        // the next line reads element 0.
        ASSERT_EQ(state.notes.size(), 1u);
        const Received& got = state.notes[0];
        EXPECT_EQ(got.wParam, kBarId);
        EXPECT_EQ(got.notify.hdr.hwndFrom, hwnd);
        EXPECT_EQ(got.notify.hdr.idFrom, kBarId);
        EXPECT_EQ(got.notify.hdr.code, 0x401u);
        EXPECT_EQ(got.notify.delta, c.delta);
        DestroyWindow(hwnd);
    }
}

TEST_F(SplitterBar, PressWithoutMovingGivesDeltaZeroAndDrawsTheMarkerOnceEachWay)
{
    TestBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 590, 210), &parent, kBarId));
    bar.SetRange(90, 490);
    CRect before = InParent(bar.m_hWnd);
    // Client y = 4 is the bar's last row, two pixels below the centre line, yet neither the delta
    // nor the bar's position may pick up that offset.
    SendMessageW(bar.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 4));
    SendMessageW(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 4));
    EXPECT_EQ(InParent(bar.m_hWnd), before);
    ASSERT_EQ(state.notes.size(), 1u);
    EXPECT_EQ(state.notes[0].notify.delta, 0);
    ASSERT_EQ(bar.drawn.size(), 2u);  // drawn at the press, erased at the release
    EXPECT_EQ(bar.drawn[0].y, bar.drawn[1].y);
    // The bar starts at screen y = 200 + 30 = 230 and is 5 high, so its centre line is 232, two
    // below the top.
    EXPECT_EQ(bar.drawn[0].y, bar.GetWindowRect().top + 2);
}

TEST_F(SplitterBar, EachMoveErasesTheOldMarkerAndDrawsTheNewOne)
{
    TestBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 590, 210), &parent, kBarId));
    bar.SetRange(90, 490);
    HWND hwnd = bar.m_hWnd;
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    POINT start = bar.m_ptDrag;
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MouseAt(hwnd, 300, 250));
    POINT first = bar.m_ptDrag;
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MouseAt(hwnd, 300, 260));
    POINT second = bar.m_ptDrag;
    SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    // A move with no button held down does nothing.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MouseAt(hwnd, 300, 400));
    // One drawing at the press, two for each of the two moves and one at the release make six. The
    // late move adds none, because the release has ended the drag.
    std::vector<POINT> expected = {start, start, first, first, second, second};
    ASSERT_EQ(bar.drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bar.drawn[i].x, expected[i].x) << i;
        EXPECT_EQ(bar.drawn[i].y, expected[i].y) << i;
    }
}

TEST_F(SplitterBar, UntilSetRangeTheMarkerStaysOnOnePosition)
{
    TestBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 590, 210), &parent, kBarId));
    HWND hwnd = bar.m_hWnd;
    // Minimum and maximum are equal here: 200 + 30 + 2 = 232. Clamping to such a range gives 232
    // for both coordinates wherever the mouse goes.
    const int pinned = bar.m_nRangeMin;
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    for (POINT p : {POINT{0, 0}, POINT{300, 100}, POINT{599, 559}}) {
        SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MouseAt(hwnd, p.x, p.y));
        POINT marker = MarkerInParent(bar);
        EXPECT_EQ(marker.x, pinned);
        EXPECT_EQ(marker.y, pinned);
    }
    SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    // A pinned marker does not suppress the notification. The count alone is checked, not the
    // delta.
    ASSERT_EQ(state.notes.size(), 1u);
}

TEST_F(SplitterBar, WithoutAnOwnerTheDragEndsQuietly)
{
    TestBar bar;
    ASSERT_TRUE(bar.Create(WS_POPUP | WS_VISIBLE, CRect(300, 300, 500, 310), nullptr, 0));
    bar.SetRange(90, 490);
    HWND hwnd = bar.m_hWnd;
    // Confirms the precondition: a popup created with a null parent has nobody to notify and no
    // parent to be moved in.
    ASSERT_EQ(GetParent(hwnd), nullptr);
    CRect before = bar.GetWindowRect();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // Already in the bar's client coordinates; MouseAt does not fit, since it maps from the
    // fixture's parent, which is not this bar's.
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 100));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(bar.m_bDragging);
    EXPECT_NE(GetCapture(), hwnd);
    // The mouse moved 100 pixels down, but without a parent the bar keeps its place.
    EXPECT_EQ(bar.GetWindowRect(), before);
    EXPECT_EQ(bar.drawn.size(), 4u);  // the marker is still erased
    EXPECT_TRUE(state.notes.empty());
    DestroyWindow(hwnd);
}

TEST_F(SplitterBar, MoveNeighbourEdgeMovesOneEdgeOfThePane)
{
    // A positive distance enlarges the pane at either edge: the bottom goes from 200 to 207, the
    // top from 60 to 53. A splitter's owner therefore passes delta for the pane above and -delta
    // for the pane below, and both edges follow the bar. Values that name neither edge, such as 0,
    // change nothing.
    struct Case {
        int distance;
        int edge;
        CRect after;
    } cases[] = {
        {7, SPLIT_EDGE_BOTTOM, {10, 60, 590, 207}},
        {-7, SPLIT_EDGE_BOTTOM, {10, 60, 590, 193}},
        {7, SPLIT_EDGE_TOP, {10, 53, 590, 200}},
        {-7, SPLIT_EDGE_TOP, {10, 67, 590, 200}},
        {7, 0, {10, 60, 590, 200}},
        {7, SPLIT_HORIZONTAL, {10, 60, 590, 200}},
    };
    for (const Case& c : cases) {
        CStatic pane;
        ASSERT_TRUE(pane.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 60, 590, 200), &parent, 1001));
        CSplitterBar::MoveNeighbourEdge(&pane, c.distance, c.edge);
        EXPECT_EQ(InParent(pane.m_hWnd), c.after);
        DestroyWindow(pane.m_hWnd);
    }
    // A window without a parent is left alone.
    CStatic alone;
    ASSERT_TRUE(alone.Create(L"", WS_POPUP, CRect(300, 300, 400, 400), nullptr, 0));
    CSplitterBar::MoveNeighbourEdge(&alone, 7, SPLIT_EDGE_BOTTOM);
    EXPECT_EQ(alone.GetWindowRect(), CRect(300, 300, 400, 400));
    DestroyWindow(alone.m_hWnd);
    // There is no result to compare; a null pane has to be accepted and the call has to return.
    CSplitterBar::MoveNeighbourEdge(nullptr, 7, SPLIT_EDGE_BOTTOM);
}

// A top-down 32-bit DIB covering the screen area of the test windows.
struct Canvas {
    // The parent spans x 40 to 640 and y 30 to 590 on the screen, so its screen points can be used
    // directly as canvas coordinates.
    static constexpr int kWidth = 700, kHeight = 640;
    CMemoryDC dc{nullptr};
    CBitmap bitmap;
    uint32_t* bits = nullptr;

    Canvas()
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kWidth;
        // A negative height puts row 0 at the top, so that bits[y * kWidth + x] is the pixel at
        // (x, y).
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* p = nullptr;
        bitmap.Attach(CreateDIBSection(dc.GetSafeHdc(), &info, DIB_RGB_COLORS, &p, nullptr, 0));
        bits = static_cast<uint32_t*>(p);
        // The background varies from pixel to pixel, for example 0x070502 at (1, 1). On a plain
        // one, lines that ignore what lies beneath could pass as combined with it.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                bits[y * kWidth + x] = static_cast<uint32_t>(((x * 7) & 255) << 16 | ((y * 5) & 255) << 8 |
                                                             ((x + y) & 255));
    }
    std::vector<uint32_t> Pixels() const
    {
        // GDI may hold drawing calls back in a batch; without the flush, reading the memory
        // directly could miss the latest lines.
        GdiFlush();
        std::vector<uint32_t> v(bits, bits + kWidth * kHeight);
        // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before pixels
        // are compared.
        for (uint32_t& px : v)
            px &= 0xFFFFFF;
        return v;
    }
};

TEST_F(SplitterBar, DragLineIsTwoNotXorLinesThatADrawingAgainErases)
{
    struct Case {
        CRect given;
        POINT marker;  // screen
    } cases[] = {
        {{10, 200, 590, 210}, {333, 250}},
        {{100, 50, 110, 400}, {333, 250}},
    };
    for (const Case& c : cases) {
        TestBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD, c.given, &parent, kBarId));
        bool vertical = bar.m_nOrientation == SPLIT_VERTICAL;
        CRect wr = bar.GetWindowRect();
        // Set by hand because no drag is running and TestBar::DrawDragLine compares its arguments
        // with this field.
        bar.m_ptDrag = c.marker;
        Canvas canvas;
        ASSERT_NE(canvas.bits, nullptr);
        // Declared after canvas, so it is destroyed first, while the DC and the bitmap still
        // exist.
        CSelectObject select(canvas.dc.GetSafeHdc(), canvas.bitmap.GetSafeHandle());
        const std::vector<uint32_t> original = canvas.Pixels();
        HGDIOBJ penBefore = GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_PEN);

        bar.DrawDragLine(&canvas.dc, c.marker.x, c.marker.y);
        EXPECT_EQ(GetROP2(canvas.dc.GetSafeHdc()), R2_COPYPEN);
        EXPECT_EQ(GetCurrentObject(canvas.dc.GetSafeHdc(), OBJ_PEN), penBefore);
        std::vector<uint32_t> once = canvas.Pixels();
        int wrong = 0;
        for (int y = 0; y < Canvas::kHeight; ++y)
            for (int x = 0; x < Canvas::kWidth; ++x) {
                // The lines run one pixel to each side of the marker over the bar's full length,
                // with the end excluded. For the horizontal bar and y = 250 that is rows 249 and
                // 251, x from 50 to 629; the marker's own row stays untouched.
                bool onLine = vertical ? (x == c.marker.x - 1 || x == c.marker.x + 1) &&
                                             y >= wr.top && y < wr.bottom
                                       : (y == c.marker.y - 1 || y == c.marker.y + 1) &&
                                             x >= wr.left && x < wr.right;
                uint32_t before = original[y * Canvas::kWidth + x];
                // NOT XOR with pen 0xC8C8C8: a black pixel becomes 0x373737, and the same
                // operation on 0x373737 gives 0 again. That is why a second drawing erases the
                // first.
                uint32_t want = onLine ? ~(0xC8C8C8u ^ before) & 0xFFFFFF : before;
                wrong += once[y * Canvas::kWidth + x] != want;
            }
        EXPECT_EQ(wrong, 0);

        bar.DrawDragLine(&canvas.dc, c.marker.x, c.marker.y);
        // Compared inside EXPECT_TRUE, so a failure does not print two vectors of 448,000 pixels.
        EXPECT_TRUE(canvas.Pixels() == original);
    }
}

TEST_F(SplitterBar, PaintsARaisedBorderAroundAGreyRectangle)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF pen = RGB(200, 200, 200), fill = RGB(200, 220, 220);
    for (int height : {5, 4, 7}) {
        TestBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 590, 210), &parent, kBarId));
        // Create fixes the thickness at 5, so other heights need a resize afterwards.
        MoveWindow(bar.m_hWnd, 10, 200, 580, height, TRUE);
        // RDW_UPDATENOW paints before the call returns, so GetPixel below reads the finished bar
        // without pumping.
        RedrawWindow(bar.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const int w = 580, h = height;
        // Expected colour of each pixel; the corners of the border are left out.
        auto expected = [&](int x, int y) -> COLORREF {
            if (y == 0 || x == 0)
                return light;
            if (y == h - 1 || x == w - 1)
                return shadow;
            if (y == 1 || y == h - 2 || x == 1 || x == w - 2)
                return pen;
            return fill;
        };
        HDC dc = GetDC(bar.m_hWnd);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
                if (!corner)
                    wrong += GetPixel(dc, x, y) != expected(x, y);
            }
        ReleaseDC(bar.m_hWnd, dc);
        EXPECT_EQ(wrong, 0) << "height " << height;
        DestroyWindow(bar.m_hWnd);
    }
}

TEST_F(SplitterBar, SetsTheResizeCursorOverItsClientArea)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    struct Case {
        CRect given;
        UINT hitTest;
        HCURSOR cursor;
    } cases[] = {
        {{100, 50, 110, 400}, HTCLIENT, LoadCursorW(nullptr, IDC_SIZEWE)},
        {{10, 200, 590, 210}, HTCLIENT, LoadCursorW(nullptr, IDC_SIZENS)},
        {{10, 200, 590, 210}, HTCAPTION, arrow},
    };
    for (const Case& c : cases) {
        TestBar bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, c.given, &parent, kBarId));
        // A cursor that no case expects, so a handler that sets nothing cannot pass.
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        LRESULT r = SendMessageW(bar.m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(bar.m_hWnd),
                                 MAKELPARAM(c.hitTest, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.cursor);
        // For HTCAPTION the return value is left open; there the cursor alone is checked.
        if (c.hitTest == HTCLIENT) {
            EXPECT_EQ(r, FALSE);
        }
        DestroyWindow(bar.m_hWnd);
    }
}

}  // namespace
