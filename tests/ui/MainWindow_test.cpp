// The main window itself: start-up state, layout, keyboard, splitter,
// painting and shape, closing.
#include "MainWindowFixture.h"

#include "AllocationLimit.h"

#include "FatalError.h"
#include "MainLayout.h"
#include "RealInput.h"
#include "ShownMenu.h"
#include "SkinMenuMgr.h"
#include "resource.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// Every control with a tab stop, in the order Tab visits them.
const int kTabOrder[] = {IDC_EDIT_OUTPUT, IDC_EDIT_SCRIPT, IDC_BTN_FILE, IDC_BTN_OPERATE, IDC_BTN_CLOSE,
                         IDC_BTN_STATUS};

TEST(MainLayout, PlacesTheSevenControlsForAClientSize)
{
    // The editor's bottom is half the width less 59, whatever the height.
    MainLayout l = ComputeMainLayout(822, 642);
    EXPECT_EQ(l.rcClose, CRect(786, 0, 822, 24));
    EXPECT_EQ(l.rcFile, CRect(10, 30, 70, 54));
    EXPECT_EQ(l.rcOperate, CRect(70, 30, 130, 54));
    // For a width of 822 the editor ends at 822 / 2 - 59 = 352, the bar takes the next 4 pixels,
    // and the output pane runs from 356 down to 622, which is the height of 642 less the 20 of the
    // status line. The right edge is 822 - 10 = 812.
    EXPECT_EQ(l.rcScript, CRect(10, 59, 812, 352));
    EXPECT_EQ(l.rcSplitter, CRect(10, 352, 812, 356));
    EXPECT_EQ(l.rcOutput, CRect(10, 356, 812, 622));
    EXPECT_EQ(l.rcStatus, CRect(10, 622, 812, 642));
    // The height of 100 is smaller than the result, so this also shows that the editor is not
    // squeezed to fit a low window.
    EXPECT_EQ(ComputeMainLayout(823, 100).rcScript.bottom, 352);  // 411 - 59, truncated
}

TEST_F(MainWindow, StartsOnTheDefaultDatabaseLaidOutWithFocusInTheOutputPane)
{
    Open();
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
    EXPECT_EQ(dlg->m_tools.m_strDbPath, defaultDb.wstring());
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + defaultDb.wstring());
    EXPECT_EQ(dlg->GetWindowText(), L"数据工坊");

    LONG_PTR style = GetWindowLongPtrW(dlg->m_hWnd, GWL_STYLE);
    // WS_CAPTION is two bits, border and dialog frame, so zero means that neither is set. The
    // three styles in the next check add up as 0x80000 + 0x20000 + 0x10000 = 0xB0000: all of them
    // are present although there is no caption to show them.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0xB0000);

    CRect client = dlg->GetClientRect();
    MainLayout l = ComputeMainLayout(client.Width(), client.Height());
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_BTN_CLOSE), l.rcClose);
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_BTN_FILE), l.rcFile);
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_BTN_OPERATE), l.rcOperate);
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_EDIT_SCRIPT), l.rcScript);
    EXPECT_EQ(CRect(dlg->m_splitter.GetWindowRect()).Height(), 4);
    // The bar is a window of its own, reached through m_splitter, because the control with the id
    // IDC_SPLITTER is just the hidden placeholder. Its rectangle comes in screen coordinates and
    // has to be mapped before it can be compared with the layout.
    CRect bar = dlg->m_splitter.GetWindowRect();
    MapWindowPoints(nullptr, dlg->m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar, l.rcSplitter);
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_EDIT_OUTPUT), l.rcOutput);
    EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_BTN_STATUS), l.rcStatus);
    EXPECT_EQ(dlg->m_splitter.m_nRangeMin, 90);
    EXPECT_EQ(dlg->m_splitter.m_nRangeMax, 490);
    // The placeholder stays hidden under the bar.
    EXPECT_FALSE(IsWindowVisible(Control(IDC_SPLITTER)));

    // Tab order is the template order; the bar has no tab stop.
    for (size_t i = 0; i < std::size(kTabOrder); ++i) {
        // The remainder closes the ring: after the last index, 5, comes (5 + 1) % 6 = 0, so Tab
        // from the status button must lead back to the output pane.
        int next = kTabOrder[(i + 1) % std::size(kTabOrder)];
        EXPECT_EQ(GetDlgCtrlID(GetNextDlgTabItem(dlg->m_hWnd, Control(kTabOrder[i]), FALSE)), next)
            << "after " << kTabOrder[i];
    }
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Control(IDC_EDIT_OUTPUT); }));

    // Both editors take text beyond the system's default limit.
    for (int id : {IDC_EDIT_SCRIPT, IDC_EDIT_OUTPUT})
        EXPECT_GT(static_cast<UINT>(SendMessageW(Control(id), EM_GETLIMITTEXT, 0, 0)), 30000u);
    CString big(100000, L'x');
    dlg->m_editOutput.SetWindowText(big);
    EXPECT_EQ(GetWindowTextLengthW(Control(IDC_EDIT_OUTPUT)), 100000);

    // The fatal-error filter is in force from here on.
    LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
    // Windows hands out the current filter only in exchange for a new one, so after this read the
    // null filter is in force. Checks that need the dialog's filter have to come before it.
    EXPECT_EQ(current, &FatalErrorFilter);
}

// One run path value and the place start-up must look because of it. The flag inFolder decides for
// both paths: when it is set, the test folder and a backslash are put in front of each; otherwise
// they are used exactly as written.
struct DefaultPathCase {
    const char* what;
    std::optional<CString> runAppPath;  // relative to the test folder when it has a backslash
    bool inFolder;                       // the value names a file in the test folder
    CString expectedPath;                // relative to the test folder when inFolder
    bool opens;
};

TEST_F(MainWindow, FindsTheDefaultDatabaseFromTheHostProductsEntry)
{
    const CString how = L"请用“文件”菜单的“打开数据库”打开账套。";
    // The expected path is the part of the value up to its last backslash with data.zep after it:
    // empty\AcctBook.exe leads to empty\data.zep. With no backslash the bare name is left, so that
    // case also relies on the current folder of the test program holding no data.zep.
    const DefaultPathCase cases[] = {
        {"install folder of the host program", CString(L"AcctBook.exe"), true, L"data.zep", true},
        {"value ending in a backslash", CString(L""), true, L"data.zep", true},
        {"no backslash: data.zep in the current folder", CString(L"AcctBook.exe"), false, L"data.zep", false},
        {"a folder without data.zep", CString(L"empty\\AcctBook.exe"), true, L"empty\\data.zep", false},
        {"no entry: nothing is opened", std::nullopt, false, L"", false},
    };
    for (const DefaultPathCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<CString> value = c.runAppPath;
        if (value && c.inFolder)
            value = dir.path().wstring() + L"\\" + *value;
        // This replaces the value written by SetUp and has to come before Open, since the window
        // looks for its database while it starts.
        ASSERT_TRUE(SetRunAppPath(value));
        user.messages.clear();
        Open();
        CString expected = c.inFolder ? dir.path().wstring() + L"\\" + c.expectedPath : c.expectedPath;
        EXPECT_EQ(dlg->m_tools.m_strDbPath, expected);
        EXPECT_EQ(dlg->m_tools.m_db.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"当前数据库:" + expected);
            EXPECT_TRUE(user.messages.empty());
        } else {
            // No account set found, and how to open one; nothing is created.
            const CString reason = L"未找到账套：" +
                                   (expected.empty() ? CString(L"本机没有主程序的安装记录。")
                                                     : expected + L" 不存在。") +
                                   how;
            // The status line and the message box carry the same reason; they differ in that the
            // box has a line break after the first sentence and the status line runs on.
            EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_BTN_STATUS), L"打开数据库失败！" + reason);
            EXPECT_EQ(user.messages, (std::vector<ShownMessage>{{L"", L"打开数据库失败！\r\n" + reason, 0x60}}));
            if (!expected.empty()) {
                // SQLite by default creates a missing file when it opens one, so an open without a
                // check beforehand could leave a new data.zep behind.
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(expected)));
            }
        }
        // The window is destroyed by hand in each pass, because the next Open puts a new dialog
        // object in dlg and the old one must not go while its window lives.
        DestroyWindow(dlg->m_hWnd);
        dlg.reset();
    }
}

TEST_F(MainWindow, F9RunsTheScriptFromEveryControlAndEscapeClosesNothing)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 1");
    for (int id : kTabOrder) {
        SCOPED_TRACE(id);
        SetFocus(Control(id));
        // The wait below ends at the first text in the output pane, so what the previous pass left
        // there has to go first.
        dlg->m_editOutput.SetWindowText(L"");
        // Escape is queued ahead of F9 for the same control. Once the result of F9 shows, Escape
        // has been handled too, and the checks that the dialog is still open mean something.
        PostMessageW(Control(id), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(Control(id), WM_KEYDOWN, VK_F9, 0x00430001);
        EXPECT_TRUE(PumpUntil([&] { return !ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty(); }));
        // After the echoed statement come the column line and the row, each value followed by a
        // space. SQLite names the column of select 1 after its expression, so 1 stands there
        // twice.
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select 1; 执行成功。\r\n1 \r\n1 \r\n");
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_TRUE(IsWindowVisible(dlg->m_hWnd));
    }
    // A second run replaces the output rather than adding to it.
    dlg->m_editScript.SetWindowText(L"select 2");
    PostMessageW(Control(IDC_EDIT_SCRIPT), WM_KEYDOWN, VK_F9, 0x00430001);
    // The output is not cleared here, but the old text contains no 2, so finding one proves that
    // the second run has written its result.
    EXPECT_TRUE(PumpUntil([&] { return ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).find(L"2") != CString::npos; }));
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select 2; 执行成功。\r\n2 \r\n2 \r\n");
    // An empty script runs nothing and keeps the output.
    dlg->m_editScript.SetWindowText(L"");
    PostMessageW(Control(IDC_EDIT_SCRIPT), WM_KEYDOWN, VK_F9, 0x00430001);
    Drain();
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"select 2; 执行成功。\r\n2 \r\n2 \r\n");
}

TEST_F(MainWindow, HeldF9RunsTheScriptOnce)
{
    Open();
    // The table is made through the dialog's own connection, the one the script will run on, and
    // its rows count the runs: one row for each time the script was executed.
    dlg->m_tools.m_db.execDML(u"create table t(n integer)");
    dlg->m_editScript.SetWindowText(L"insert into t values(1)");
    ASSERT_TRUE(FocusOn(IDC_EDIT_SCRIPT));
    // The caret goes to the very start so that the X typed later becomes the first character,
    // which is what the wait on front() looks for.
    SendMessageW(Control(IDC_EDIT_SCRIPT), EM_SETSEL, 0, 0);
    // Five key-downs without a key-up between them, as a held key repeats;
    // then, once the run is over (the editor is read-only while it runs), a
    // fresh key in the same stream: once it shows, F9 is done.
    ASSERT_TRUE(HoldKey(VK_F9, 5));
    ASSERT_TRUE(PumpUntil([&] { return !ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty(); }));
    ASSERT_TRUE(WaitForWork());
    ASSERT_TRUE(TypeKey('X'));
    ASSERT_TRUE(PumpUntil([&] { return ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT).front() == L'x'; }));
    // If a repeated key-down had started another run, it would be finished by now, so the count
    // that follows is final. Five key-downs must have left one row, not five.
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(dlg->m_tools.m_db.execScalar(u"select count(*) from t"), 1);
    EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT), L"insert into t values(1); 执行成功。\r\n");

    // The next press is a fresh one and runs again.
    dlg->m_editScript.SetWindowText(L"insert into t values(1)");
    // Cleared so that the wait below cannot end on the first run's text. The script had to be set
    // anew as well, because the typed x stood in front of its insert.
    dlg->m_editOutput.SetWindowText(L"");
    ASSERT_TRUE(TypeKey(VK_F9));
    ASSERT_TRUE(PumpUntil([&] { return !ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty(); }));
    ASSERT_TRUE(WaitForWork());
    EXPECT_EQ(dlg->m_tools.m_db.execScalar(u"select count(*) from t"), 2);
}

// In the lParam of a key message, bit 30 tells whether the key was already down and bit 31 whether
// it is being released. 0x40430001 is the fresh 0x00430001 with bit 30 added, while 0x80430001 has
// bit 31 instead and so must not count as a repeat.
TEST(KeyMessages, OnlyThePreviousStateBitMarksARepeat)
{
    EXPECT_FALSE(IsRepeatedKeyDown(0x00430001));  // a fresh F9
    EXPECT_TRUE(IsRepeatedKeyDown(0x40430001));   // the same key, held
    EXPECT_FALSE(IsRepeatedKeyDown(0x80430001));  // transition bit alone
}

TEST_F(MainWindow, SmallIconIsTheIconsOwnSmallImage)
{
    Open();
    struct Case {
        WPARAM kind;
        // The sizes come from the system and not from fixed numbers because they change with the
        // display scaling; at 96 DPI they are 32 and 16.
        int size;
    } cases[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON)}, {ICON_SMALL, GetSystemMetrics(SM_CXSMICON)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto icon = reinterpret_cast<HICON>(SendMessageW(dlg->m_hWnd, WM_GETICON, c.kind, 0));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour{};
        GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, c.size);
        EXPECT_EQ(colour.bmHeight, c.size);
        // GetIconInfo makes new bitmaps for the caller, which have to be deleted here. The icon
        // itself belongs to the window and is left alone.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
}

TEST_F(MainWindow, EnterNeverEndsTheToolAndMakesANewLineOnlyInTheEditor)
{
    Open();
    for (int id : kTabOrder) {
        SCOPED_TRACE(id);
        dlg->m_editScript.SetWindowText(L"select 1");
        // The text select 1 is 8 characters long, so the caret stands at its end and Enter adds
        // the line break after it, giving the expected text in the editor's own pass.
        SendMessageW(Control(IDC_EDIT_SCRIPT), EM_SETSEL, 8, 8);
        dlg->m_editOutput.SetWindowText(L"");
        ASSERT_TRUE(FocusOn(id));
        ASSERT_TRUE(TypeKey(VK_RETURN));
        // F9 follows Enter in the same input stream: once its result shows,
        // Enter has been handled.
        ASSERT_TRUE(TypeKey(VK_F9));
        ASSERT_TRUE(PumpUntil([&] { return !ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty(); }));
        // The controls visited include the close button, so this also proves that Enter does not
        // press the button that has the focus.
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_TRUE(IsWindowVisible(dlg->m_hWnd));
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_SCRIPT), id == IDC_EDIT_SCRIPT ? L"select 1\r\n" : L"select 1");
    }
}

TEST_F(MainWindow, TabWalksTheControlsInOrderBothWays)
{
    Open();
    ASSERT_TRUE(FocusOn(IDC_EDIT_OUTPUT));
    // The loop takes six steps from the output pane; at i = 6 the remainder is 0, so it ends where
    // it began. Shift+Tab from there must then go back over the wrap to the status button.
    for (size_t i = 1; i <= std::size(kTabOrder); ++i) {
        int next = kTabOrder[i % std::size(kTabOrder)];
        SCOPED_TRACE(next);
        ASSERT_TRUE(TypeKey(VK_TAB));
        EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Control(next); }));
    }
    ASSERT_TRUE(TypeKey(VK_TAB, {VK_SHIFT}));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Control(IDC_BTN_STATUS); }));
}

TEST_F(MainWindow, AltF4EndsTheDialogWithoutTheCloseButtonsRelease)
{
    Open();
    SetFocus(Control(IDC_EDIT_SCRIPT));
    // The lParam says that Alt is held (bit 29, 0x20000000) and carries 0x3E, the scan code of F4.
    // The message is posted, so it passes through the dialog's loop step like a typed key.
    PostMessageW(Control(IDC_EDIT_SCRIPT), WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    EXPECT_TRUE(PumpUntil([&] { return dlg->IsEnded(); }));
    EXPECT_EQ(dlg->GetResult(), IDCANCEL);
    EXPECT_NE(dlg->m_hBkBitmap, nullptr);  // released by the destructor instead
    EXPECT_TRUE(dlg->m_tools.m_db.isOpen());
}

TEST_F(MainWindow, CloseButtonAndExitCommandReleaseEverythingAndEnd)
{
    for (bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "退出" : "close button");
        Open();
        Command(ID_VERIFY_ACCOUNTS);
        if (viaMenu)
            Command(ID_EXIT);
        else
            SendMessageW(Control(IDC_BTN_CLOSE), BM_CLICK, 0, 0);
        Drain();
        EXPECT_TRUE(dlg->IsEnded());
        EXPECT_EQ(dlg->GetResult(), IDCANCEL);
        // Here the bitmap and the database are already released while the dialog object still
        // exists, unlike after Alt+F4, where both are still held at this point. The result is
        // IDCANCEL either way.
        EXPECT_EQ(dlg->m_hBkBitmap, nullptr);
        EXPECT_FALSE(dlg->m_tools.m_db.isOpen());
        DestroyWindow(dlg->m_hWnd);
        dlg.reset();
    }
}

// What a tracked popup menu showed, and the skin meanwhile.
struct SeenMenu {
    int itemCount = 0;
    bool hasSeparatorAt1 = false;
    POINT topLeft = {0, 0};
    bool skinned = false;
};

SeenMenu LookAt(HWND menu, HMENU hmenu, HWND owner)
{
    SeenMenu seen;
    seen.itemCount = GetMenuItemCount(hmenu);
    seen.hasSeparatorAt1 = (GetMenuState(hmenu, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0;
    RECT rc;
    GetWindowRect(menu, &rc);
    seen.topLeft = {rc.left, rc.top};
    CSkinMenuMgr* skin = CSkinMenuMgr::GetInstance();
    seen.skinned = skin->m_bActive && g_hCallWndProcHook && g_hCallWndRetProcHook &&
                   skin->m_mapMenuWnd.count(menu) == 1 &&
                   skin->m_mapItems.size() == static_cast<size_t>(seen.itemCount) &&
                   GetWindowLongPtrW(owner, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SkinOwnerWndProc) &&
                   (GetMenuState(hmenu, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    return seen;
}

TEST_F(MainWindow, MenuButtonsTrackTheirMenuAndDispatchTheChoice)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 2");
    CSkinMenuMgr* skin = CSkinMenuMgr::GetInstance();
    struct Case {
        int button;
        std::vector<WPARAM> keys;
        int items;
        bool separator;
        bool runs;
    } cases[] = {
        {IDC_BTN_OPERATE, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 5, false, true},  // 执行脚本(F9)
        {IDC_BTN_OPERATE, {VK_ESCAPE}, 5, false, false},                            // dismissed
        {IDC_BTN_FILE, {VK_ESCAPE}, 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dlg->m_editOutput.SetWindowText(L"");
        SeenMenu seen;
        NextShownMenu driver([&](HWND menu, HMENU hmenu) {
            seen = LookAt(menu, hmenu, dlg->m_hWnd);
            return c.keys;
        });
        LONG_PTR ownProc = GetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC);
        // The click returns once the menu has closed.
        SendMessageW(dlg->m_hWnd, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(c.button)));
        Drain();
        EXPECT_EQ(seen.itemCount, c.items);
        EXPECT_EQ(seen.hasSeparatorAt1, c.separator);
        CRect button;
        GetWindowRect(Control(c.button), &button);
        EXPECT_EQ(seen.topLeft.x, button.left);
        EXPECT_EQ(seen.topLeft.y, button.bottom + 2);
        // The skin bracket: on while this menu was open, all undone after it.
        EXPECT_TRUE(seen.skinned);
        EXPECT_FALSE(skin->m_bActive);
        EXPECT_EQ(g_hCallWndProcHook, nullptr);
        EXPECT_EQ(g_hCallWndRetProcHook, nullptr);
        EXPECT_TRUE(skin->m_mapItems.empty());
        EXPECT_TRUE(skin->m_mapMenuWnd.empty());
        EXPECT_EQ(skin->m_pfnOldOwnerProc, nullptr);
        EXPECT_EQ(GetWindowLongPtrW(dlg->m_hWnd, GWLP_WNDPROC), ownProc);
        EXPECT_EQ(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty(), !c.runs);
        EXPECT_TRUE(user.messages.empty());
    }
}

TEST_F(MainWindow, AltFAltOAndSpaceOpenTheMenusFromTheKeyboard)
{
    Open();
    dlg->m_editScript.SetWindowText(L"select 1");
    const struct {
        const char* what;
        int focus;
        WORD key;
        std::initializer_list<WORD> modifiers;
        int items;
    } cases[] = {
        {"Alt+F", IDC_EDIT_SCRIPT, 'F', {VK_MENU}, 6},
        {"Alt+O", IDC_EDIT_SCRIPT, 'O', {VK_MENU}, 5},
        {"Space on 操作", IDC_BTN_OPERATE, VK_SPACE, {}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FocusOn(c.focus));
        int itemCount = 0;
        NextShownMenu driver([&](HWND, HMENU hmenu) {
            itemCount = GetMenuItemCount(hmenu);
            return std::vector<WPARAM>{VK_ESCAPE};
        });
        ASSERT_TRUE(TypeKey(c.key, c.modifiers));
        EXPECT_TRUE(PumpUntil([&] { return driver.visited(); }));
        EXPECT_EQ(itemCount, c.items);
        Drain();
        EXPECT_FALSE(dlg->IsEnded());
        EXPECT_TRUE(ControlText(dlg->m_hWnd, IDC_EDIT_OUTPUT).empty());  // dismissed: nothing ran
    }
}

TEST_F(MainWindow, SplitterDragIsClampedAndMovesBothPanesEdges)
{
    Open();
    // One target lies above the allowed range, one below it and one inside, so the bar's centre
    // must end at 90, 490 and 300. The passes build on each other: each starts where the last one
    // left the bar.
    for (int target : {20, 700, 300}) {
        SCOPED_TRACE(target);
        CRect script = ChildRect(dlg->m_hWnd, IDC_EDIT_SCRIPT);
        CRect output = ChildRect(dlg->m_hWnd, IDC_EDIT_OUTPUT);
        CRect bar = dlg->m_splitter.GetWindowRect();
        MapWindowPoints(nullptr, dlg->m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
        int startCentre = bar.top + bar.Height() / 2;
        HWND hbar = dlg->m_splitter.m_hWnd;
        SendMessageW(hbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 1));
        // Mouse positions are relative to the bar and may be negative: with its top at 352, a
        // target of 20 is sent as -332. The bar's centre must land on the target itself, although
        // the press was made 1 pixel below its top and not at the centre.
        SendMessageW(hbar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, target - bar.top));
        SendMessageW(hbar, WM_LBUTTONUP, 0, MAKELPARAM(5, target - bar.top));
        Drain();
        int expectedCentre = std::clamp(target, 90, 490);
        // Both panes must shift by the same amount at the edge they share with the bar. If the
        // centre starts at 354 and goes to 90, delta is -264: the editor's bottom and the output's
        // top both rise by 264, and their outer edges stay.
        int delta = expectedCentre - startCentre;
        CRect moved = dlg->m_splitter.GetWindowRect();
        MapWindowPoints(nullptr, dlg->m_hWnd, reinterpret_cast<POINT*>(&moved), 2);
        EXPECT_EQ((moved.top + moved.bottom) / 2, expectedCentre);
        EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_EDIT_SCRIPT),
                  CRect(script.left, script.top, script.right, script.bottom + delta));
        EXPECT_EQ(ChildRect(dlg->m_hWnd, IDC_EDIT_OUTPUT),
                  CRect(output.left, output.top + delta, output.right, output.bottom));
    }
}

COLORREF ScreenPixel(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

bool TitleHasInk(HWND hwnd, const CRect& client)
{
    // The title is dark blue on a light band: look for a dark pixel.
    for (int y = 7; y < 27; ++y)
        for (int x = 32; x < client.right - 60 && x < 200; ++x) {
            // Dark means that the three colour parts add up to less than 420; white gives 765. A
            // pixel that cannot be read comes back as CLR_INVALID, whose parts also add up to 765,
            // so it is never taken for ink.
            COLORREF c = ScreenPixel(hwnd, x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 140)
                return true;
        }
    return false;
}

TEST_F(MainWindow, PaintsBackgroundTitleAndShapeFromOnePicture)
{
    Open();
    HWND hwnd = dlg->m_hWnd;
    CRect client = dlg->GetClientRect();
    ASSERT_NE(dlg->m_hBkBitmap, nullptr) << "skin2\\standard\\windowbk.bmp beside the test program";
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    // GetWindowRgn copies into a region that must already exist, hence the empty one made first.
    // It returns ERROR when the window has no region at all, so the assertion also shows that a
    // shape was set.
    CRgn region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(hwnd, region.GetSafeHandle()), ERROR);
    // The rounded corner is key-coloured in the picture: cut from the shape.
    EXPECT_FALSE(PtInRegion(region.GetSafeHandle(), 0, 0));
    EXPECT_FALSE(PtInRegion(region.GetSafeHandle(), client.right - 1, client.bottom - 1));
    EXPECT_TRUE(PtInRegion(region.GetSafeHandle(), client.right / 2, client.bottom / 2));
    EXPECT_TRUE(PtInRegion(region.GetSafeHandle(), 5, client.bottom / 2));
    EXPECT_TRUE(TitleHasInk(hwnd, client));

    // An empty title draws none; the shape is unaffected.
    dlg->SetWindowText(L"");
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(TitleHasInk(hwnd, client));
    dlg->SetWindowText(L"数据工坊");

    // Without the background: white, the title, and a shape with no cut.
    DeleteObject(dlg->m_hBkBitmap);
    // The handle is cleared along with the deleted bitmap, so the dialog finds no picture and
    // neither paints with a dead handle nor deletes it again.
    dlg->m_hBkBitmap = nullptr;
    // The repaint is finished when this call returns. The size has not changed, so the different
    // corners found below come from the missing picture alone.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_NE(GetWindowRgn(hwnd, region.GetSafeHandle()), ERROR);
    EXPECT_TRUE(PtInRegion(region.GetSafeHandle(), 0, 0));
    EXPECT_TRUE(PtInRegion(region.GetSafeHandle(), client.right - 1, client.bottom - 1));
    EXPECT_EQ(ScreenPixel(hwnd, 5, client.bottom / 2), RGB(255, 255, 255));
    EXPECT_TRUE(TitleHasInk(hwnd, client));
}

TEST_F(MainWindow, MaximisedKeepsItsLayoutWhileBackgroundAndShapeFollowTheSize)
{
    Open();
    HWND hwnd = dlg->m_hWnd;
    CRect before = dlg->GetClientRect();
    CRect script = ChildRect(hwnd, IDC_EDIT_SCRIPT), status = ChildRect(hwnd, IDC_BTN_STATUS);
    ShowWindow(hwnd, SW_MAXIMIZE);
    // This needs a screen wider than the window: otherwise the width never grows and the wait runs
    // into its timeout.
    ASSERT_TRUE(PumpUntil([&] { return dlg->GetClientRect().Width() > before.Width(); }));
    UpdateWindow(hwnd);
    CRect after = dlg->GetClientRect();
    EXPECT_EQ(ChildRect(hwnd, IDC_EDIT_SCRIPT), script);
    EXPECT_EQ(ChildRect(hwnd, IDC_BTN_STATUS), status);
    CRgn region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(hwnd, region.GetSafeHandle()), ERROR);
    // The rounded corner is now at the new size; the old one is inside.
    EXPECT_FALSE(PtInRegion(region.GetSafeHandle(), after.right - 1, after.bottom - 1));
    EXPECT_TRUE(PtInRegion(region.GetSafeHandle(), before.right - 1, before.bottom - 1));
}

TEST(FatalError, ShowsTheCodeAsASignedNumberAndEndsTheProcess)
{
    // Read as a signed 32-bit number, 0xC0000005 is 3221225477 - 4294967296 = -1073741819.
    EXPECT_EQ(FatalErrorText(0xC0000005), L"很抱歉，程序遇到错误需要关闭！\r\n错误号：-1073741819");
    ScriptedUser user;
    SetModalSeam(&user.seam);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // The filter is called directly, with no fault behind it. There is no context record here, so
    // the filter has to manage with the exception record alone.
    EXCEPTION_POINTERS pointers{&record, nullptr};
    EXPECT_EQ(FatalErrorFilter(&pointers), EXCEPTION_EXECUTE_HANDLER);
    SetModalSeam(nullptr);
    EXPECT_EQ(user.messages,
              (std::vector<ShownMessage>{{L"", L"很抱歉，程序遇到错误需要关闭！\r\n错误号：-1073741819", 0x40}}));
}

// Run by the next test in a process of its own: starts the window, then
// faults where ACCTMGR_CRASH_WHERE says: "body" in this test's own code,
// "handler" with an access violation inside the window's command handler,
// "throw" with an exception no command catches leaving that handler,
// "hook" with an exception inside the menu skin's hook while a menu opens.
TEST(FatalErrorChild, CrashesAfterStart)
{
    const char* report = std::getenv("ACCTMGR_CRASH_REPORT");
    const char* where = std::getenv("ACCTMGR_CRASH_WHERE");
    if (!report || !where)
        GTEST_SKIP() << "started by FatalError.AFaultAfterStartShowsTheMessageAndEnds";
    // The path and the seam are static so that they stay valid however control leaves this
    // function; the seam is never taken off again in this process.
    static std::string reportPath = report;
    static ModalSeam seam;
    seam.messageBox = [](const CString&, const CString& text, UINT style) {
        std::ofstream out(reportPath, std::ios::binary | std::ios::app);
        // Each box becomes one line of raw UTF-16, the style in decimal followed by its text. The
        // file is opened for appending, so a later box does not wipe out an earlier one.
        CString line = FormatText(L"%u:", style) + text + L"\n";
        out.write(reinterpret_cast<const char*>(line.data()), static_cast<std::streamsize>(line.size() * 2));
    };
    const std::string kind = where;
    seam.fileDialog = [kind](const FileDialogRequest&) -> std::optional<CString> {
        // An int is thrown because a handler for std::exception does not catch it. In the other
        // case the write to address zero goes through a volatile pointer, which keeps the compiler
        // from dropping it.
        if (kind == "throw")
            throw 1;
        *static_cast<volatile int*>(nullptr) = 1;
        return std::nullopt;
    };
    SetModalSeam(&seam);
    static CAcctMgrDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // The fault comes after Create because the start of the window is what puts the fatal-error
    // filter in force.
    if (kind == "body")
        *static_cast<volatile int*>(nullptr) = 1;
    // The skin's hook meets an exception it does not handle while it
    // attaches to the new menu window.
    std::optional<AllocationFault> fault;
    if (kind == "hook") {
        // Held in an optional declared outside this branch, so that it stays in force during the
        // message loop below, where the menu is actually opened.
        fault.emplace(sizeof(CSkinMenuWnd));
        HWND file = GetDlgItem(dlg.m_hWnd, IDC_BTN_FILE);
        PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BTN_FILE, BN_CLICKED), reinterpret_cast<LPARAM>(file));
    } else {
        // 打开SQL文件 through the window's own loop, as the menu would send it.
        PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_LOAD_SCRIPT, 0), 0);
    }
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, and the comparison ends the loop on
    // both. Ending this way means that the expected fault did not come, which the parent notices
    // by the exit code.
    while (!dlg.IsEnded() && GetMessageW(&msg, nullptr, 0, 0) > 0)
        dlg.ProcessMessage(msg);
}

TEST(FatalError, AFaultAfterStartShowsTheMessageAndEnds)
{
    // The number shown is the exit code read as signed: -532591311 + 4294967296 = 3762375985,
    // which is 0xE0414D31. The two faults share the access violation's code, and the two
    // exceptions share the other.
    const struct {
        const char* where;
        DWORD exitCode;
        const wchar_t* shownCode;
    } cases[] = {
        {"body", 0xC0000005u, L"-1073741819"},
        {"handler", 0xC0000005u, L"-1073741819"},
        {"throw", kUncaughtExceptionCode, L"-532591311"},
        {"hook", kUncaughtExceptionCode, L"-532591311"},
    };
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        auto report = dir.file("report.txt");
        // Without the last switch GoogleTest would catch the fault itself and report a failed
        // test, and the filter would never be reached. The test filter limits the new process to
        // the one test that is meant to crash.
        std::wstring cmd = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=FatalErrorChild.CrashesAfterStart --gtest_catch_exceptions=0";
        SetEnvironmentVariableW(L"ACCTMGR_CRASH_REPORT", report.wstring().c_str());
        SetEnvironmentVariableA("ACCTMGR_CRASH_WHERE", c.where);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        // CreateProcessW may write into its command line, so it gets the string's own buffer and
        // not a constant. The null environment lets the child inherit the two variables set just
        // above.
        BOOL started = CreateProcessW(self, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        // Removed as soon as the child has its copy. With them still set, the crashing test would
        // not skip itself when it runs in this process.
        SetEnvironmentVariableW(L"ACCTMGR_CRASH_REPORT", nullptr);
        SetEnvironmentVariableW(L"ACCTMGR_CRASH_WHERE", nullptr);
        ASSERT_TRUE(started);
        ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        EXPECT_EQ(code, c.exitCode);
        std::string bytes = ReadBytes(report);
        // The child wrote two bytes for each character, so the byte count is halved to get the
        // length.
        CString shown(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
        // The 64 is the style 0x40 printed in decimal. The line is searched for, not compared with
        // the whole report, because any box shown before the fault is in the same file.
        EXPECT_NE(shown.find(L"64:很抱歉，程序遇到错误需要关闭！\r\n错误号：" + CString(c.shownCode) + L"\n"),
                  CString::npos);
    }
}

}  // namespace
