// Proves the harness under Wine: a real top-level window, messages posted
// and sent through the real window manager, a timer, painting, and waiting
// for each by pumping messages with a bound.
#include "MessagePump.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Written by ProbeProc and polled by the tests between pumped messages. Both run on the thread
// that created the window, so no locking is needed.
struct Seen {
    int posted = 0;
    int timers = 0;
    int paints = 0;
    bool destroyed = false;
};

const UINT kPing = WM_APP + 1;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_NCCREATE has stored the pointer passed to CreateWindowExW.
    Seen* seen = reinterpret_cast<Seen*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case kPing:
        // Sums the values instead of counting messages, so the total also shows that wParam
        // arrived intact.
        seen->posted += static_cast<int>(wp);
        return 0;
    case WM_TIMER:
        ++seen->timers;
        // A timer repeats until it is killed. Without this line the count could pass 1, and a wait
        // for exactly 1 could miss it.
        KillTimer(hwnd, wp);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also validates the window; without it the system would keep sending WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        // Counted after EndPaint, so a test that sees a count above 0 can expect the colour on the
        // window.
        ++seen->paints;
        return 0;
    }
    case WM_NCDESTROY:
        if (seen)
            seen->destroyed = true;
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class WindowHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AcctMgrHarnessProbe";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Fails harmlessly from the second test on, when the class is already registered.
        RegisterClassW(&wc);
        hwnd = CreateWindowExW(0, wc.lpszClassName, L"数据工坊测试窗口", WS_POPUP | WS_VISIBLE,
                               100, 100, 200, 120, nullptr, nullptr, wc.hInstance, &seen);
        ASSERT_NE(hwnd, nullptr);
    }

    void TearDown() override
    {
        // Allows for a test that has destroyed the window itself, and for a null handle.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        EXPECT_TRUE(PumpUntil([&] { return seen.destroyed; }, 5000));
    }

    Seen seen;
    HWND hwnd = nullptr;
};

}  // namespace

TEST_F(WindowHarness, PostedMessagesAndTimersArriveWhilePumping)
{
    PostMessageW(hwnd, kPing, 2, 0);
    PostMessageW(hwnd, kPing, 3, 0);
    // 2 + 3 = 5, so the condition needs both posted messages.
    EXPECT_TRUE(PumpUntil([&] { return seen.posted == 5; }));
    SetTimer(hwnd, 1, 10, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return seen.timers == 1; }));
}

TEST_F(WindowHarness, TheWindowIsPaintedAndFoundByItsChineseTitle)
{
    EXPECT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
    // With a null class name the search goes by title alone, so each Chinese character has to
    // survive unchanged.
    EXPECT_EQ(FindWindowW(nullptr, L"数据工坊测试窗口"), hwnd);
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_STREQ(title, L"数据工坊测试窗口");

    // What was painted is on the window, read back through the window's DC.
    HDC dc = GetDC(hwnd);
    COLORREF pixel = GetPixel(dc, 10, 10);
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(pixel, RGB(255, 0, 255));
}

TEST_F(WindowHarness, ABoundedWaitGivesUpWhenNothingHappens)
{
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100));
    // Shows that the wait really lasted; there is no upper limit, since a busy machine may take
    // longer.
    EXPECT_GE(GetTickCount64() - start, 100u);
}

TEST(WineFonts, SongTiDrawsChineseGlyphs)
{
    // Dialog fonts ask for "宋体" with DEFAULT_CHARSET; the prefix maps it to
    // an installed CJK font, else Chinese text shows as boxes.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"宋体");
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    WORD glyphs[4] = {};
    // The flag makes a character without a glyph come back as 0xFFFF. Without it such a character
    // gets the font's default glyph, and the loop below could not tell the difference.
    DWORD n = GetGlyphIndicesW(dc, L"数据工坊", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    // The font has to be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    ASSERT_EQ(n, 4u);
    for (WORD g : glyphs)
        EXPECT_NE(g, 0xFFFF);
}
