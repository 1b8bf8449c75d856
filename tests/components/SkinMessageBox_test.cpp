// The message box: through the test seam, and the real modal box driven
// from a timer while its own loop runs.
#include "MessagePump.h"
#include "ModalSeam.h"
#include "SkinMessageBox.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ---- the seam ----

TEST(ShowMessageBoxSeam, TakesTheCallAndShowsNothing)
{
    struct Seen {
        CString caption, text;
        UINT style;
    };
    std::vector<Seen> seen;
    ModalSeam seam;
    seam.messageBox = [&](const CString& caption, const CString& text, UINT style) {
        seen.push_back({caption, text, style});
    };
    // The seam is a local passed by address, so it has to be taken out again before the test
    // returns; the second SetModalSeam call with null does that.
    SetModalSeam(&seam);
    ShowMessageBox(nullptr, L"语句执行错误！", MessageBoxStyle::Error, 0, 0);
    ShowMessageBox(L"提示", L"压缩数据库完成！", MessageBoxStyle::Notice, 0, 0);
    SetModalSeam(nullptr);

    ASSERT_EQ(seen.size(), 2u);
    // A null caption arrives as an empty string. The default caption that the real box shows for
    // null is not filled in on this path.
    EXPECT_EQ(seen[0].caption, L"");
    EXPECT_EQ(seen[0].text, L"语句执行错误！");
    EXPECT_EQ(seen[0].style, 0x40u);
    EXPECT_EQ(seen[1].caption, L"提示");
    EXPECT_EQ(seen[1].style, 0x60u);
    // FindWindowW looks for a top-level window by its class, so a null result shows that the seam
    // replaced the box instead of running beside it.
    EXPECT_EQ(FindWindowW(kSkinMessageBoxClass, nullptr), nullptr);
}

TEST(ShowChoiceBoxSeam, TheSeamAnswersAndWithoutOneTheLastButtonIsChosen)
{
    std::vector<CString> seenButtons;
    CString seenText;
    ModalSeam seam;
    seam.choiceBox = [&](const CString&, const CString& text, UINT, const std::vector<CString>& buttons) -> size_t {
        seenText = text;
        seenButtons = buttons;
        return 1;
    };
    SetModalSeam(&seam);
    // The return value is the index into the button list, here the 1 that the lambda answers, and
    // not a Windows command id.
    EXPECT_EQ(ShowChoiceBox(nullptr, L"提交还是回滚？", MessageBoxStyle::Warning, {L"提交", L"回滚", L"取消"}), 1u);
    EXPECT_EQ(seenText, L"提交还是回滚？");
    EXPECT_EQ(seenButtons, (std::vector<CString>{L"提交", L"回滚", L"取消"}));
    // A seam set for other boxes only: the answer that changes nothing.
    seam.choiceBox = nullptr;
    // The seam is still set but its choiceBox is empty, so no box opens and the answer is the
    // index of the last of three buttons, 2, which is the cancelling one here.
    EXPECT_EQ(ShowChoiceBox(nullptr, L"提交还是回滚？", MessageBoxStyle::Warning, {L"提交", L"回滚", L"取消"}), 2u);
    SetModalSeam(nullptr);
    EXPECT_EQ(FindWindowW(kSkinMessageBoxClass, nullptr), nullptr);
}

// ---- the real box ----

enum class Dismiss { Enter, Escape, Space, CloseBox, Click, Quit };

// What the timer saw of the box while it showed.
struct BoxSeen {
    HWND box = nullptr;
    CString caption;
    CString text;
    RECT textRect{};
    HICON icon = nullptr;
    HWND boxOwner = nullptr;
    // Starts at the value the test rejects, so a record that was not filled in cannot pass for a
    // disabled owner.
    bool ownerEnabled = true;
    bool buttonFocused = false;
    CString buttonText;
    RECT boxRect{};
};

// `how` goes in and the rest comes out: OnTick fills `seen`, sets `acted` once the dismissal has
// been issued, and sets `forced` if it had to destroy the box itself.
struct Probe {
    Dismiss how = Dismiss::Enter;
    BoxSeen seen;
    bool acted = false;
    bool forced = false;
    ULONGLONG actedAt = 0;
};

// A timer callback gets no user pointer, so OnTick finds its probe here. Show points it at its
// local before starting the timer and resets it after KillTimer.
Probe* g_probe = nullptr;

// Returning FALSE ends the enumeration at the first match, and `out` then holds that window.
// Invisible boxes are passed over, so a box that exists but is not yet shown is left for a later
// tick.
BOOL CALLBACK MatchBox(HWND hwnd, LPARAM out)
{
    wchar_t cls[64] = {};
    GetClassNameW(hwnd, cls, 64);
    if (CString(cls) == kSkinMessageBoxClass && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(out) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The visible box of this thread, if any.
HWND FindBox()
{
    HWND found = nullptr;
    // The callback runs on the thread that shows the box, so searching this thread's windows is
    // enough and boxes of other processes are not picked up.
    EnumThreadWindows(GetCurrentThreadId(), MatchBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

CString TextOf(HWND hwnd)
{
    // Holds 511 characters and the terminator; longer text would be cut off and then fail the
    // comparison with the expected text.
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

// Tells the children apart by class and style, not by id: a Button is the answer button, a static
// with icon style bits gives the icon, and what remains is the text. If there were several
// buttons, the last one walked would be kept.
void Observe(HWND box, HWND owner, BoxSeen& seen)
{
    seen.box = box;
    seen.caption = TextOf(box);
    seen.boxOwner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = IsWindowEnabled(owner) != 0;
    GetWindowRect(box, &seen.boxRect);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (_wcsicmp(cls, L"Button") == 0) {
            seen.buttonText = TextOf(child);
            // GetFocus reports the focus of the calling thread, which works because the timer
            // callback runs on the box's own thread.
            seen.buttonFocused = GetFocus() == child;
        } else if (GetWindowLongPtrW(child, GWL_STYLE) & SS_ICON) {
            seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else {
            seen.text = TextOf(child);
            GetWindowRect(child, &seen.textRect);
        }
    }
}

// Everything is posted, not sent, so the callback returns first and the box's own loop then
// fetches the input as it would from a user. A sent key would go straight to the window procedure
// and bypass that loop.
void Act(HWND box, Dismiss how)
{
    HWND button = GetDlgItem(box, IDOK);
    switch (how) {
    case Dismiss::Enter:
        PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, VK_RETURN, 1);
        break;
    case Dismiss::Escape:
        PostMessageW(GetFocus() ? GetFocus() : box, WM_KEYDOWN, VK_ESCAPE, 1);
        break;
    case Dismiss::Space:
        // A standard button is pressed by Space going down and clicked when it comes up, so both
        // messages are needed.
        PostMessageW(button, WM_KEYDOWN, VK_SPACE, 1);
        PostMessageW(button, WM_KEYUP, VK_SPACE, 0xC0000001);
        break;
    case Dismiss::CloseBox:
        // The same command that the close box in a title bar produces.
        PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Dismiss::Click:
        PostMessageW(button, BM_CLICK, 0, 0);
        break;
    case Dismiss::Quit:
        // The exit code 7 is checked again in the quit test, to prove that it survives the box's
        // loop.
        PostQuitMessage(7);
        break;
    }
}

// Looks for the box, records it and dismisses it once; if it is still
// there two seconds later, it is taken down so that the test ends.
void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    Probe& p = *g_probe;
    HWND box = FindBox();
    // The timer may fire before the box is up; the next tick looks again.
    if (!box)
        return;
    HWND owner = GetWindow(box, GW_OWNER);
    if (!p.acted) {
        Observe(box, owner, p.seen);
        // Ticks come about every 15 ms, so this flag keeps the dismissal from being posted again
        // while the box is still handling the first one.
        p.acted = true;
        p.actedAt = GetTickCount64();
        Act(box, p.how);
    } else if (GetTickCount64() - p.actedAt > 2000) {
        // Destroying the box lets the modal call end instead of hanging the run, and the flag
        // makes the test report that the dismissal had no effect.
        p.forced = true;
        DestroyWindow(box);
    }
}

// Gives the tests a real, visible owner window. ShowMessageBox takes no owner argument, and the
// tests expect the box to belong to the window that was active, so activating this one is part of
// the setup.
class RealMessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = CreateWindowExW(0, L"STATIC", L"主窗口", WS_POPUP | WS_VISIBLE, 300, 200, 500, 400, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner, nullptr);
        SetForegroundWindow(owner);
        SetActiveWindow(owner);
        // Activation may need messages to be handled first, so the queue is pumped until it has
        // happened. A failure here is fatal and the test body does not run.
        ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner; }, 3000));
    }
    void TearDown() override { DestroyWindow(owner); }

    // Shows the box with a probe driving it from a timer.
    Probe Show(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style, Dismiss how)
    {
        // ShowMessageBox blocks until the box is gone, so the timer has to be started before it.
        // The box's loop dispatches the timer messages, and OnTick does its work from inside the
        // call.
        Probe probe;
        probe.how = how;
        g_probe = &probe;
        // Without a window the id passed in is ignored and the system makes up a new one;
        // KillTimer needs that returned value.
        UINT_PTR timer = SetTimer(nullptr, 0, 15, OnTick);
        ShowMessageBox(caption, text, style, 0, 0);
        KillTimer(nullptr, timer);
        g_probe = nullptr;
        return probe;
    }

    HWND owner = nullptr;
};

struct BoxCase {
    const char* name;
    const wchar_t* caption;
    const wchar_t* text;
    MessageBoxStyle style;
    Dismiss how;
    const wchar_t* wantCaption;
    const wchar_t* wantIcon;  // IDI_..., or null for none
};

// Covers the dismissals other than Quit once each; Quit leaves a message in the queue and has its
// own test. Null and empty captions both have to give the default caption, and Notice shows the
// same icon as Information.
const BoxCase kBoxCases[] = {
    {"information, Enter", nullptr, L"校验账户数据完成！", MessageBoxStyle::Information, Dismiss::Enter, L"数据工坊",
     IDI_INFORMATION},
    {"error, Escape", L"", L"很抱歉，程序遇到错误需要关闭！\r\n错误号：-1073741819", MessageBoxStyle::Error, Dismiss::Escape,
     L"数据工坊", IDI_ERROR},
    {"notice, Space", L"提示", L"压缩数据库完成！", MessageBoxStyle::Notice, Dismiss::Space, L"提示", IDI_INFORMATION},
    {"no icon, the close box", nullptr, L"加载文件不存在！", MessageBoxStyle::Plain, Dismiss::CloseBox, L"数据工坊", nullptr},
    {"error, the button clicked", nullptr, L"打开数据库失败！", MessageBoxStyle::Error, Dismiss::Click, L"数据工坊", IDI_ERROR},
};

TEST_F(RealMessageBox, ShowsCentredOnTheDisabledOwnerUntilDismissed)
{
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        Probe p = Show(c.caption, c.text, c.style, c.how);
        ASSERT_TRUE(p.acted) << "the box never showed";
        EXPECT_FALSE(p.forced) << "the box ignored its dismissal";
        const BoxSeen& s = p.seen;
        EXPECT_EQ(s.caption, c.wantCaption);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.buttonText, L"确定");
        EXPECT_TRUE(s.buttonFocused);
        // Standard icons loaded with a null instance are shared, so loading one again yields the
        // same handle and comparing handles is enough.
        EXPECT_EQ(s.icon, c.wantIcon ? LoadIconW(nullptr, c.wantIcon) : nullptr);
        EXPECT_EQ(s.boxOwner, owner);
        EXPECT_FALSE(s.ownerEnabled);
        // The sum of two edges is twice the centre, which avoids halving. The owner spans 300 to
        // 800, sum 1100, so the box may sum to 1098 through 1102: one pixel off centre at most.
        EXPECT_LE(std::abs((s.boxRect.left + s.boxRect.right) - (ownerRect.left + ownerRect.right)), 2);
        EXPECT_LE(std::abs((s.boxRect.top + s.boxRect.bottom) - (ownerRect.top + ownerRect.bottom)), 2);
        // Afterwards: the box gone, the owner enabled and active again.
        EXPECT_FALSE(IsWindow(s.box));
        // All cases share this owner, so one left disabled or inactive would spoil the next case
        // as well.
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner; }, 2000));
    }
}

TEST_F(RealMessageBox, LinesBreakAtCrLf)
{
    Probe one = Show(nullptr, L"第一行", MessageBoxStyle::Information, Dismiss::Enter);
    Probe two = Show(nullptr, L"第一行\r\n第二行", MessageBoxStyle::Information, Dismiss::Enter);
    ASSERT_TRUE(one.acted && two.acted);
    int oneHeight = one.seen.textRect.bottom - one.seen.textRect.top;
    int twoHeight = two.seen.textRect.bottom - two.seen.textRect.top;
    EXPECT_GT(oneHeight, 0);
    // One pixel is allowed for rounding: if one line is 16 high, two must be at least 31.
    EXPECT_GE(twoHeight, 2 * oneHeight - 1);
    // Both lines have three full-width characters, so a break keeps the width. If the CR LF were
    // drawn as characters or the lines ran together, the second text would be wider.
    EXPECT_EQ(two.seen.textRect.right - two.seen.textRect.left,
              one.seen.textRect.right - one.seen.textRect.left);
}

TEST_F(RealMessageBox, QuitEndsTheBoxAndReachesTheOuterLoop)
{
    Probe p = Show(nullptr, L"语句执行错误！", MessageBoxStyle::Error, Dismiss::Quit);
    ASSERT_TRUE(p.acted);
    EXPECT_FALSE(p.forced);
    EXPECT_FALSE(IsWindow(p.seen.box));
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG msg;
    // A nested loop takes WM_QUIT out of the queue, so the box has to post it again for the loop
    // outside. Removing it here also keeps it from ending the loops of later tests.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

// ---- the real box that asks ----

enum class Answer { ClickFirst, ClickSecond, ClickLast, SpaceOnSecond, Enter, TabThenEnter, Escape, CloseBox };

struct ChoiceProbe {
    Answer how = Answer::Enter;
    bool acted = false;
    std::vector<CString> buttonTexts;  // left to right
    std::vector<RECT> buttonRects;
    HWND focused = nullptr;
    std::vector<HWND> buttons;
};

ChoiceProbe* g_choiceProbe = nullptr;

// Acts on the first tick that finds the box and ignores the later ones. The buttons are collected
// in child window order, which the test then checks to be left to right.
void CALLBACK OnChoiceTick(HWND, UINT, UINT_PTR, DWORD)
{
    ChoiceProbe& p = *g_choiceProbe;
    HWND box = FindBox();
    if (!box || p.acted)
        return;
    p.acted = true;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        if (_wcsicmp(cls, L"Button") != 0)
            continue;
        RECT rc;
        GetWindowRect(child, &rc);
        p.buttons.push_back(child);
        p.buttonTexts.push_back(TextOf(child));
        p.buttonRects.push_back(rc);
    }
    p.focused = GetFocus();
    // The cases below index three buttons. With another number the box is destroyed, and the
    // test's own checks of the texts and the count report it.
    if (p.buttons.size() != 3) {
        DestroyWindow(box);
        return;
    }
    switch (p.how) {
    case Answer::ClickFirst: PostMessageW(p.buttons[0], BM_CLICK, 0, 0); break;
    case Answer::ClickSecond: PostMessageW(p.buttons[1], BM_CLICK, 0, 0); break;
    case Answer::ClickLast: PostMessageW(p.buttons[2], BM_CLICK, 0, 0); break;
    case Answer::SpaceOnSecond:
        // The last button has the focus when the box opens, so it is moved to the second before
        // Space is posted there.
        SetFocus(p.buttons[1]);
        PostMessageW(p.buttons[1], WM_KEYDOWN, VK_SPACE, 1);
        PostMessageW(p.buttons[1], WM_KEYUP, VK_SPACE, 0xC0000001);
        break;
    case Answer::Enter: PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1); break;
    case Answer::TabThenEnter:
        // From the last button Tab goes round to the first.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        // The Tab is only posted, so GetFocus still returns the last button and Enter is addressed
        // to it too. The expected answer is the first button, so Enter must follow the focus at
        // the time it is handled, not the window it was sent to.
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
        break;
    case Answer::Escape: PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1); break;
    case Answer::CloseBox: PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
}

TEST_F(RealMessageBox, AskingShowsAButtonForEachAnswerAndReturnsTheOneChosen)
{
    const struct {
        const char* what;
        Answer how;
        size_t chosen;
    } cases[] = {
        {"the first clicked", Answer::ClickFirst, 0},
        {"the second clicked", Answer::ClickSecond, 1},
        {"the last clicked", Answer::ClickLast, 2},
        {"Space on the second", Answer::SpaceOnSecond, 1},
        {"Enter: the focused one, the last", Answer::Enter, 2},
        {"Tab, then Enter", Answer::TabThenEnter, 0},
        {"Escape: the last", Answer::Escape, 2},
        {"the close box: the last", Answer::CloseBox, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceProbe probe;
        probe.how = c.how;
        g_choiceProbe = &probe;
        UINT_PTR timer = SetTimer(nullptr, 0, 15, OnChoiceTick);
        const size_t chosen =
            ShowChoiceBox(nullptr, L"提交这些更改，还是回滚？", MessageBoxStyle::Warning, {L"提交", L"回滚", L"取消"});
        KillTimer(nullptr, timer);
        g_choiceProbe = nullptr;
        ASSERT_TRUE(probe.acted) << "the box never showed";
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(probe.buttonTexts, (std::vector<CString>{L"提交", L"回滚", L"取消"}));
        ASSERT_EQ(probe.buttonRects.size(), 3u);
        // Side by side, left to right, on one line; the last focused first.
        for (size_t i = 1; i < 3; ++i) {
            // The right edge of a RECT is exclusive, so touching buttons would have equal values;
            // the strict comparison asks for a gap of at least one pixel.
            EXPECT_LT(probe.buttonRects[i - 1].right, probe.buttonRects[i].left);
            EXPECT_EQ(probe.buttonRects[i - 1].top, probe.buttonRects[i].top);
        }
        EXPECT_EQ(probe.focused, probe.buttons[2]);
        // The probe does not keep the box's handle, but a child is destroyed with its parent, so a
        // dead button shows that the box is gone.
        EXPECT_FALSE(IsWindow(probe.buttons[0]));
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

}  // namespace
