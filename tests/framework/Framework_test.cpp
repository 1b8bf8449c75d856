// The framework layer's own rules: filters, message tables, and the
// lifetime of a window object's hold on its window.
#include "FileDialog.h"
#include "MessageMap.h"
#include "Wnd.h"

#include <gtest/gtest.h>

namespace {

// Each bar becomes one NUL and a missing final bar is supplied, so "a|b" gives a, NUL, b, NUL, and
// an empty filter gives a single NUL. The s suffix on the expected texts keeps their embedded
// NULs; a plain literal would be cut at the first one.
TEST(FilterFromBars, TurnsBarsIntoTheSystemsNulSeparatedList)
{
    using namespace std::string_literals;
    struct {
        CString in;
        CString out;
    } cases[] = {
        {L"支持文件格式(*.sql)|*.sql||", L"支持文件格式(*.sql)\0*.sql\0\0"s},
        {L"sql 文件(*.sql)||", L"sql 文件(*.sql)\0\0"s},
        {L"a|b", L"a\0b\0"s},  // not ended: ended as if it were
        {L"", L"\0"s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterFromBars(c.in), c.out) << c.in.size();
}

// The table's handlers are captureless lambdas, so they can record that they ran only through the
// object passed to them.
struct Probe {
    std::vector<int> calls;
};

// An entry gives the message, the notification code, the first and last control id, and the
// handler. The last entry records the id from the low word of wParam, which shows which control of
// its range was hit.
const MessageEntry<Probe> kMap[] = {
    {WM_PAINT, 0, 0, 0, [](Probe& p, WPARAM, LPARAM) -> LRESULT { p.calls.push_back(1); return 11; }},
    {WM_COMMAND, BN_CLICKED, 1006, 1006,
     [](Probe& p, WPARAM, LPARAM) -> LRESULT { p.calls.push_back(2); return 0; }},
    {WM_COMMAND, 0, 1020, 1040,
     [](Probe& p, WPARAM w, LPARAM) -> LRESULT { p.calls.push_back(static_cast<int>(LOWORD(w))); return 0; }},
};

// Both ends of a range belong to it: 1020 and 1040 match, 1041 does not. Id 1006 with BN_SETFOCUS
// fails on the code alone.
TEST(MessageMap, MatchesMessagesCommandsAndRanges)
{
    struct {
        UINT message;
        WPARAM wParam;
        bool handled;
        int call;
    } cases[] = {
        {WM_PAINT, 0, true, 1},
        {WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), true, 2},
        {WM_COMMAND, MAKEWPARAM(1020, 0), true, 1020},
        {WM_COMMAND, MAKEWPARAM(1040, 0), true, 1040},
        {WM_COMMAND, MAKEWPARAM(1041, 0), false, 0},
        {WM_COMMAND, MAKEWPARAM(1006, BN_SETFOCUS), false, 0},
        {WM_SIZE, 0, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh probe for each case, so that calls holds this message's handlers only.
        Probe probe;
        LRESULT result = 0;
        EXPECT_EQ(DispatchMessageMap(probe, kMap, c.message, c.wParam, 0, result), c.handled);
        EXPECT_EQ(probe.calls, c.handled ? std::vector<int>{c.call} : std::vector<int>{});
    }
}

struct Counting : CWnd {
    int paints = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
    {
        // The returned count proves that a message reached this override; the rest must go on to
        // the base class.
        if (m == WM_USER + 7)
            return ++paints;
        return CWnd::WindowProc(m, w, l);
    }
};

TEST(CWnd, HoldsItsWindowUntilEitherGoes)
{
    // The window goes first: the object forgets it.
    {
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Counting wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hwnd));
        Counting second;
        EXPECT_FALSE(second.SubclassWindow(hwnd));  // one object per window
        EXPECT_EQ(CWnd::FromHandle(hwnd), &wnd);
        EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 1);
        // DestroyWindow sends its messages before it returns, so the object can be checked at
        // once.
        DestroyWindow(hwnd);
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    }
    // The object goes first: the window gets its own procedure back.
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Read before subclassing, as the procedure to compare with later.
    WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    {
        Counting wnd;
        wnd.SubclassWindow(hwnd);
        EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), original);
    }
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), original);
    // The static control's own procedure answers 0 here; an object still attached would answer 1.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 0);
    // The window outlives the object, so the test destroys it itself.
    DestroyWindow(hwnd);
}

}  // namespace
