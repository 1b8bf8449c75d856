// The output pane as the user meets it: the result of F9 byte for byte, and
// selecting, copying, scrolling with real keys and the real mouse.
#include "MainWindowFixture.h"

#include "RealInput.h"
#include "ScriptRunText.h"
#include "ShownMenu.h"
#include "Utf8.h"
#include "resource.h"

#include <string>
#include <vector>

namespace {

CString ClipboardText()
{
    CString text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

CString Wide(const std::u16string& text) { return CString(text.begin(), text.end()); }

// The lines of the text as the pane counts them: CR LF ends a line.
std::vector<CString> Lines(const CString& text)
{
    std::vector<CString> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == CString::npos ? CString::npos : end - start));
        if (end == CString::npos)
            return lines;
        start = end + 2;
    }
}

class OutputPane : public MainWindow {
protected:
    HWND Pane() const { return Control(IDC_EDIT_OUTPUT); }
    CString PaneText() const { return ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT); }

    // Runs the script with F9 as the user does, until its result is shown.
    void RunWithF9(const CString& script)
    {
        dlg->m_editScript.SetWindowText(script);
        dlg->m_editOutput.SetWindowText(L"");
        ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
        ASSERT_TRUE(TypeKey(VK_F9));
        ASSERT_TRUE(PumpUntil([&] { return !PaneText().empty(); }));
        ASSERT_TRUE(WaitForWork());
    }
    // The screen point where the character at `offset` starts, half a line
    // down into it.
    POINT PointOf(size_t offset) const
    {
        const auto pos = static_cast<DWORD>(SendMessageW(Pane(), EM_POSFROMCHAR, offset, 0));
        POINT pt{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)) + 6};
        ClientToScreen(Pane(), &pt);
        return pt;
    }
    ::testing::AssertionResult CopiedIs(const CString& expected)
    {
        if (PumpUntil([&] { return ClipboardText() == expected; }))
            return ::testing::AssertionSuccess();
        DWORD from = 0, to = 0;
        SendMessageW(Pane(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        const CString got = ClipboardText();
        return ::testing::AssertionFailure() << "selected " << from << "-" << to << ", the clipboard has "
                                             << got.size() << " characters: " << ToUtf8(ToU16(got.substr(0, 80)));
    }
    // Types Ctrl+C and waits for the clipboard to hold `expected`.
    ::testing::AssertionResult CopyGives(const CString& expected)
    {
        EmptyTheClipboard();
        if (!TypeKey('C', {VK_CONTROL}))
            return ::testing::AssertionFailure() << "Ctrl+C not typed";
        return CopiedIs(expected);
    }
    LRESULT FirstLine() const { return SendMessageW(Pane(), EM_GETFIRSTVISIBLELINE, 0, 0); }
};

TEST_F(OutputPane, ShowsTheRunnersTextAndCopiesWhatKeysAndTheMouseSelect)
{
    Open();
    const struct {
        const char* what;
        CString script;
        size_t line;  // a line of the result to select
        CString word;  // a word of that line, double-clicked
    } cases[] = {
        {"ASCII", L"select 'abc def' as a, 12 as b;", 2, L"def"},
        {"Chinese", L"select '执行成功 中文' as 名称, 3;", 2, L"中文"},
        {"tabs", L"select 'a' || char(9) || 'bc' || char(9) || 'd' as t;", 2, L"bc"},
        {"a long line", L"select printf('%.3000c', 'x') || ' end' as wide;", 2, L"end"},
    };
    CppSQLite3DB db;
    db.openReadOnly(defaultDb.u16string().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunWithF9(c.script);
        const CString expected = Wide(RunScriptText(db, ToU16(c.script)));
        ASSERT_EQ(PaneText(), expected);
        const std::vector<CString> lines = Lines(expected);
        ASSERT_GT(lines.size(), c.line);
        const size_t lineStart = static_cast<size_t>(SendMessageW(Pane(), EM_LINEINDEX, c.line, 0));
        ASSERT_EQ(expected.substr(lineStart, lines[c.line].size()), lines[c.line]);

        // Keys: Ctrl+A; then the line from its start to its end.
        ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
        ASSERT_TRUE(TypeKey('A', {VK_CONTROL}));
        EXPECT_TRUE(CopyGives(expected));
        ASSERT_TRUE(TypeKey(VK_HOME, {VK_CONTROL}));
        for (size_t i = 0; i < c.line; ++i)
            ASSERT_TRUE(TypeKey(VK_DOWN));
        ASSERT_TRUE(TypeKey(VK_HOME));
        ASSERT_TRUE(TypeKey(VK_END, {VK_SHIFT}));
        EXPECT_TRUE(CopyGives(lines[c.line]));
        // Shift+Right over the break and Shift+Left back: the break is one step.
        ASSERT_TRUE(TypeKey(VK_RIGHT, {VK_SHIFT}));
        EXPECT_TRUE(CopyGives(lines[c.line] + L"\r\n"));
        ASSERT_TRUE(TypeKey(VK_LEFT, {VK_SHIFT}));
        ASSERT_TRUE(TypeKey(VK_LEFT, {VK_SHIFT}));
        EXPECT_TRUE(CopyGives(lines[c.line].substr(0, lines[c.line].size() - 1)));

        // The mouse: a click at the line's start and Shift+click at the
        // start of the next line.
        // (Points are taken once the view is back at the left.)
        ASSERT_TRUE(TypeKey(VK_HOME, {VK_CONTROL}));
        ASSERT_TRUE(PumpUntil([&] { return LOWORD(SendMessageW(Pane(), EM_POSFROMCHAR, 0, 0)) < 10; }));
        ASSERT_TRUE(ClickAt(PointOf(lineStart)));
        ASSERT_TRUE(ClickAt(PointOf(lineStart + lines[c.line].size() + 2), 1, {VK_SHIFT}));
        EXPECT_TRUE(CopyGives(lines[c.line] + L"\r\n"));
        // A double click on a word selects it.
        const size_t word = lineStart + lines[c.line].find(c.word);
        ASSERT_TRUE(TypeKey(VK_UP));
        ASSERT_TRUE(TypeKey(VK_END));  // shows the word of the long line
        const CRect pane = CRect(dlg->m_editOutput.GetWindowRect());
        ASSERT_TRUE(PumpUntil([&] { return PointOf(word).x > pane.left && PointOf(word).x < pane.right - 30; }));
        ASSERT_TRUE(ClickAt(PointOf(word), 2));
        EXPECT_TRUE(CopyGives(c.word));
    }
}

TEST_F(OutputPane, TheLastLineWithoutAnEndIsSelectedAndCopiedWhole)
{
    Open();
    dlg->m_editOutput.SetWindowText(L"first\r\n末行\tlast");
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    ASSERT_TRUE(TypeKey(VK_END, {VK_CONTROL}));
    ASSERT_TRUE(TypeKey(VK_HOME, {VK_SHIFT}));
    EXPECT_TRUE(CopyGives(L"末行\tlast"));
    ASSERT_TRUE(TypeKey(VK_HOME, {VK_CONTROL, VK_SHIFT}));
    EXPECT_TRUE(CopyGives(L"first\r\n末行\tlast"));  // from where the selection began
}

TEST_F(OutputPane, TheContextMenuCopiesAndSelectsAll)
{
    Open();
    const CString text = L"select 1; 执行成功。\r\n1 \r\n1 \r\n";
    dlg->m_editOutput.SetWindowText(text);
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    ASSERT_TRUE(ClickAt(PointOf(2)));
    std::vector<std::pair<CString, bool>> items;
    auto readAndPress = [&](std::vector<WPARAM> keys) {
        return [&items, keys](HWND, HMENU menu) {
            items.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t name[32] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), name, 32, MF_BYPOSITION);
                items.push_back({name, (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0});
            }
            return keys;
        };
    };
    {
        // Nothing selected: 复制 is grayed; the last item selects all.
        NextShownMenu menu(readAndPress({VK_UP, VK_RETURN}));
        ASSERT_TRUE(ClickAt(PointOf(2), 1, {}, true));
        ASSERT_TRUE(PumpUntil([&] { return menu.visited(); }));
        ASSERT_TRUE(PumpUntil([&] {
            DWORD from = 1, to = 0;
            SendMessageW(Pane(), EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            return from == 0 && to == text.size();
        }));
    }
    EXPECT_EQ(items, (std::vector<std::pair<CString, bool>>{{L"复制", true}, {L"全选", false}}));
    {
        EmptyTheClipboard();
        NextShownMenu menu(readAndPress({VK_DOWN, VK_RETURN}));
        ASSERT_TRUE(ClickAt(PointOf(2), 1, {}, true));
        ASSERT_TRUE(PumpUntil([&] { return menu.visited(); }));
        EXPECT_TRUE(CopiedIs(text));
    }
    EXPECT_EQ(items, (std::vector<std::pair<CString, bool>>{{L"复制", false}, {L"全选", false}}));
}

TEST_F(OutputPane, TheWheelTheScrollBarsThumbPastLine65535AndADragScroll)
{
    Open();
    CString text;
    const int kLines = 100000;
    for (int i = 0; i < kLines; ++i)
        text += std::to_wstring(i) + L"\r\n";
    dlg->m_editOutput.SetWindowText(text);
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    ASSERT_TRUE(ClickAt(PointOf(0)));

    UINT perNotch = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
    ASSERT_TRUE(TurnWheel(-2 * WHEEL_DELTA));
    EXPECT_TRUE(PumpUntil([&] { return FirstLine() == static_cast<LRESULT>(2 * perNotch); }));
    ASSERT_TRUE(TurnWheel(WHEEL_DELTA));
    EXPECT_TRUE(PumpUntil([&] { return FirstLine() == static_cast<LRESULT>(perNotch); }));

    // The thumb dragged to three quarters of the bar: a line far past
    // 65,535, the scroll bar's and the view's the same.
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(Pane(), OBJID_VSCROLL, &bar));
    const LONG x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const LONG thumb = bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2;
    const LONG to = bar.rcScrollBar.top + (bar.rcScrollBar.bottom - bar.rcScrollBar.top) * 3 / 4;
    ASSERT_TRUE(MoveMouse({x, thumb}));
    ASSERT_TRUE(MouseButton(true));
    ASSERT_TRUE(MoveMouse({x, (thumb + to) / 2}));
    ASSERT_TRUE(MoveMouse({x, to}));
    ASSERT_TRUE(MouseButton(false));
    EXPECT_TRUE(PumpUntil([&] { return FirstLine() > 65535 + 5000; }));
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    GetScrollInfo(Pane(), SB_VERT, &info);
    EXPECT_EQ(info.nPos, FirstLine());
    // The line at the top is the one the view says.
    const LRESULT first = FirstLine();
    ASSERT_TRUE(ClickAt(PointOf(static_cast<size_t>(SendMessageW(Pane(), EM_LINEINDEX, first, 0)))));
    ASSERT_TRUE(TypeKey(VK_END, {VK_SHIFT}));
    EXPECT_TRUE(CopyGives(std::to_wstring(first)));

    // A drag held below the pane (on the status line: Wine sees the pointer
    // only over its own windows) scrolls on and the selection follows.
    const LRESULT before = FirstLine();
    const size_t from = static_cast<size_t>(SendMessageW(Pane(), EM_LINEINDEX, before, 0));
    const CRect pane = CRect(dlg->m_editOutput.GetWindowRect());
    ASSERT_TRUE(MoveMouse(PointOf(from)));
    ASSERT_TRUE(MouseButton(true));
    ASSERT_TRUE(MoveMouse({pane.left + 20, pane.bottom + 8}));
    EXPECT_TRUE(PumpUntil([&] { return FirstLine() >= before + 10; }));
    ASSERT_TRUE(MouseButton(false));
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == nullptr; }));
    DWORD selFrom = 0, selTo = 0;
    SendMessageW(Pane(), EM_GETSEL, reinterpret_cast<WPARAM>(&selFrom), reinterpret_cast<LPARAM>(&selTo));
    EXPECT_EQ(selFrom, from);
    EXPECT_GT(selTo, static_cast<DWORD>(SendMessageW(Pane(), EM_LINEINDEX, before + 10, 0)));
    EXPECT_TRUE(CopyGives(text.substr(selFrom, selTo - selFrom)));
}

TEST_F(OutputPane, ALongLineScrollsSideways)
{
    Open();
    dlg->m_editOutput.SetWindowText(CString(3000, L'x') + L"end\r\nshort");
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    auto hpos = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(Pane(), SB_HORZ, &info);
        return info;
    };
    EXPECT_EQ(hpos().nPos, 0);
    EXPECT_GT(hpos().nMax, static_cast<int>(hpos().nPage) * 5);
    ASSERT_TRUE(TypeKey(VK_END));
    EXPECT_TRUE(PumpUntil([&] { return hpos().nPos > 0 && hpos().nPos + static_cast<int>(hpos().nPage) >= hpos().nMax; }));
    ASSERT_TRUE(TypeKey(VK_HOME));
    EXPECT_TRUE(PumpUntil([&] { return hpos().nPos == 0; }));
}

TEST_F(OutputPane, DuringARunTheViewStaysWhereTheWheelTookIt)
{
    Open();
    MakeDatabase(defaultDb, "create table t(a);");
    CString script;
    for (int i = 0; i < 20000; ++i)
        script += L"insert into t values(" + std::to_wstring(i) + L");\r\n";
    dlg->m_editScript.SetWindowText(script);
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    ASSERT_TRUE(TypeKey(VK_F9));
    // Followed down while left alone.
    ASSERT_TRUE(PumpUntil([&] { return FirstLine() > 40; }, 60000));
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    const POINT inside = PointOf(static_cast<size_t>(SendMessageW(Pane(), EM_LINEINDEX, FirstLine(), 0)));
    ASSERT_TRUE(MoveMouse(inside));
    ASSERT_TRUE(TurnWheel(10 * WHEEL_DELTA));
    ASSERT_TRUE(PumpUntil([&] { return FirstLine() > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0) > FirstLine() + 200; }, 60000));
    const LRESULT stayed = FirstLine();
    const LRESULT lines = SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0) > lines + 40; }, 60000));
    EXPECT_EQ(FirstLine(), stayed);
    // Ctrl+End goes back to the end, and the view follows again.
    ASSERT_TRUE(TypeKey(VK_END, {VK_CONTROL}));
    const LRESULT atEnd = SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(Pane(), EM_GETLINECOUNT, 0, 0) > atEnd + 40; }, 60000));
    EXPECT_TRUE(PumpUntil([&] { return FirstLine() > atEnd - 30; }));
    ASSERT_TRUE(TypeKey(VK_ESCAPE));
    ASSERT_TRUE(WaitForWork());
}

}  // namespace
