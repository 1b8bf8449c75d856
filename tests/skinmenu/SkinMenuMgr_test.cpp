// The menu skin's bracket: hooks, the owner's subclassing and the records
// exist only between EnableSkin(TRUE) and EnableSkin(FALSE), on test
// windows and on real popup menus tracked by the system.
#include "SkinMenuMgr.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// What a test window's own procedure received.
std::vector<UINT> g_received;
std::vector<WPARAM> g_commands;
// The item data of the owner-drawn menu items it was asked to measure and draw.
std::vector<ULONG_PTR> g_measured, g_drawn;

// The test window's own owner-drawn menu items are 60 x 20.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_received.push_back(msg);
    if (msg == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis->CtlType == ODT_MENU) {
            g_measured.push_back(mis->itemData);
            mis->itemWidth = 60;
            mis->itemHeight = 20;
            return TRUE;
        }
    }
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType == ODT_MENU) {
            g_drawn.push_back(dis->itemData);
            return TRUE;
        }
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

bool Contains(const std::vector<ULONG_PTR>& data, ULONG_PTR value)
{
    for (ULONG_PTR d : data)
        if (d == value)
            return true;
    return false;
}

bool Received(UINT msg)
{
    for (UINT m : g_received)
        if (m == msg)
            return true;
    return false;
}

LONG_PTR ProcOf(HWND hWnd) { return GetWindowLongPtrW(hWnd, GWLP_WNDPROC); }
LONG_PTR Ptr(WNDPROC proc) { return reinterpret_cast<LONG_PTR>(proc); }

// 一, 二 ▸ (甲, 乙), separator, 三
HMENU MakeMenu(HMENU* submenu = nullptr)
{
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 201, L"甲");
    AppendMenuW(sub, MF_STRING, 202, L"乙");
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, L"一");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"二");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 103, L"三\tCtrl+3");
    if (submenu)
        *submenu = sub;
    return menu;
}

class SkinMenuBracket : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinMenuMgrTestOwner";
        RegisterClassW(&wc);
        owner = CreateWindowW(wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              100, 100, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        other = CreateWindowW(wc.lpszClassName, L"other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(owner && other);
        g_received.clear();
        g_commands.clear();
        g_measured.clear();
        g_drawn.clear();
    }
    void TearDown() override
    {
        // Whatever a failed case left on: the skin off, the windows gone.
        mgr->EnableSkin(FALSE, nullptr, mgr->m_hOwnerWnd ? mgr->m_hOwnerWnd : owner);
        DestroyWindow(owner);
        DestroyWindow(other);
        PumpPending();
    }
    void ExpectOff()
    {
        EXPECT_FALSE(mgr->m_bActive);
        EXPECT_EQ(g_hCallWndProcHook, nullptr);
        EXPECT_EQ(g_hCallWndRetProcHook, nullptr);
        EXPECT_EQ(mgr->m_pfnOldOwnerProc, nullptr);
        EXPECT_EQ(mgr->m_hOwnerWnd, nullptr);
        EXPECT_TRUE(mgr->m_mapItems.empty());
        EXPECT_EQ(ProcOf(owner), Ptr(RecordingProc));
        EXPECT_EQ(ProcOf(other), Ptr(RecordingProc));
    }

    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    HWND owner = nullptr;
    HWND other = nullptr;
};

TEST_F(SkinMenuBracket, OnHooksPreparesAndSubclassesOnceOffUndoesAll)
{
    ExpectOff();
    HMENU sub;
    HMENU menu = MakeMenu(&sub);
    mgr->m_nMaxItemWidth = 77;
    mgr->EnableSkin(TRUE, menu, owner);
    EXPECT_TRUE(mgr->m_bActive);
    EXPECT_NE(g_hCallWndProcHook, nullptr);
    EXPECT_NE(g_hCallWndRetProcHook, nullptr);
    EXPECT_EQ(mgr->m_hRootMenu, menu);
    EXPECT_EQ(mgr->m_hCurMenu, menu);
    EXPECT_FALSE(mgr->m_bSystemMenu);
    EXPECT_EQ(mgr->m_nMaxItemWidth, 0);
    EXPECT_EQ(mgr->m_mapItems.size(), 6u);  // the menu's four items and the submenu's two
    EXPECT_EQ(mgr->m_hOwnerWnd, owner);
    EXPECT_EQ(ProcOf(owner), Ptr(SkinOwnerWndProc));
    EXPECT_EQ(mgr->m_pfnOldOwnerProc, RecordingProc);

    // The same owner again: not subclassed twice, the saved procedure kept.
    HHOOK hook = g_hCallWndProcHook;
    mgr->EnableSkin(TRUE, menu, owner);
    EXPECT_EQ(mgr->m_pfnOldOwnerProc, RecordingProc);
    EXPECT_EQ(g_hCallWndProcHook, hook);

    // Another owner: the first one gets its own procedure back.
    mgr->EnableSkin(TRUE, menu, other);
    EXPECT_EQ(ProcOf(owner), Ptr(RecordingProc));
    EXPECT_EQ(ProcOf(other), Ptr(SkinOwnerWndProc));
    mgr->EnableSkin(FALSE, nullptr, other);
    mgr->EnableSkin(TRUE, menu, owner);

    // Messages the skin does not answer still reach the owner's own procedure.
    SendMessageW(owner, WM_USER + 7, 0, 0);
    EXPECT_TRUE(Received(WM_USER + 7));

    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    EXPECT_EQ(mgr->m_hRootMenu, nullptr);
    DestroyMenu(menu);
}

TEST_F(SkinMenuBracket, NullMenuHooksAndSubclassesButPreparesNothing)
{
    HMENU earlier = MakeMenu();
    mgr->PrepareMenu(earlier, TRUE);
    size_t records = mgr->m_mapItems.size();
    mgr->m_nMaxItemWidth = 55;
    mgr->EnableSkin(TRUE, nullptr, owner);
    EXPECT_NE(g_hCallWndProcHook, nullptr);
    EXPECT_EQ(ProcOf(owner), Ptr(SkinOwnerWndProc));
    EXPECT_EQ(mgr->m_mapItems.size(), records);
    EXPECT_EQ(mgr->m_hRootMenu, earlier);
    EXPECT_EQ(mgr->m_hCurMenu, earlier);
    EXPECT_TRUE(mgr->m_bSystemMenu);
    EXPECT_EQ(mgr->m_nMaxItemWidth, 55);
    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    DestroyMenu(earlier);
}

TEST_F(SkinMenuBracket, OnlyTheRootMenuClosingEndsTheOwnersSubclassing)
{
    HMENU sub;
    HMENU menu = MakeMenu(&sub);
    mgr->EnableSkin(TRUE, menu, owner);

    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(sub), 0);   // a submenu
    SendMessageW(other, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);  // another window
    EXPECT_EQ(ProcOf(owner), Ptr(SkinOwnerWndProc));
    EXPECT_EQ(mgr->m_hOwnerWnd, owner);

    g_received.clear();
    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(Received(WM_UNINITMENUPOPUP));  // passed on before the procedure came off
    EXPECT_EQ(ProcOf(owner), Ptr(RecordingProc));
    EXPECT_EQ(mgr->m_pfnOldOwnerProc, nullptr);
    EXPECT_EQ(mgr->m_hRootMenu, nullptr);
    EXPECT_TRUE(mgr->m_bActive);

    // Off afterwards: only the hooks and the records are left to remove.
    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    DestroyMenu(menu);
}

TEST_F(SkinMenuBracket, OwnerFollowsTheCurrentMenuAndAnswersOnlyMenuItems)
{
    HMENU sub;
    HMENU menu = MakeMenu(&sub);
    mgr->EnableSkin(TRUE, menu, owner);
    auto select = [&](WORD flags, HMENU m) {
        SendMessageW(owner, WM_MENUSELECT, MAKEWPARAM(0, flags), reinterpret_cast<LPARAM>(m));
    };
    g_received.clear();
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), 1);
    EXPECT_EQ(mgr->m_hCurMenu, sub);
    EXPECT_EQ(mgr->m_hRootMenu, menu);  // the owner's own menus are not prepared again
    select(MF_POPUP | MF_HILITE, menu);
    EXPECT_EQ(mgr->m_hCurMenu, menu);
    select(MF_STRING | MF_HILITE, sub);  // an item without a submenu
    EXPECT_EQ(mgr->m_hCurMenu, menu);
    select(0xFFFF, nullptr);             // the menu closing
    EXPECT_EQ(mgr->m_hCurMenu, nullptr);
    EXPECT_TRUE(Received(WM_INITMENUPOPUP));
    EXPECT_TRUE(Received(WM_MENUSELECT));

    // Owner-draw messages: menu items with one of the skin's records are the
    // skin's; other menu items' data (none, or the owner's own) and other
    // controls are the owner's.
    auto* record = mgr->m_mapItems.begin()->first;
    int ownData = 0;
    const struct {
        UINT type;
        ULONG_PTR data;
        bool skins;
    } cases[] = {
        {ODT_MENU, reinterpret_cast<ULONG_PTR>(record), true},
        {ODT_MENU, 0, false},
        {ODT_MENU, reinterpret_cast<ULONG_PTR>(&ownData), false},
        {ODT_BUTTON, reinterpret_cast<ULONG_PTR>(record), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", data " << c.data);
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = c.type;
        mis.itemData = c.data;
        g_received.clear();
        LRESULT answered = SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        EXPECT_EQ(answered, c.type == ODT_MENU ? TRUE : FALSE);
        EXPECT_EQ(Received(WM_MEASUREITEM), !c.skins);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = c.type;
        dis.itemData = c.data;
        dis.hwndItem = reinterpret_cast<HWND>(menu);
        g_received.clear();
        answered = SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(answered, c.type == ODT_MENU ? TRUE : FALSE);
        EXPECT_EQ(Received(WM_DRAWITEM), !c.skins);
    }

    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    DestroyMenu(menu);
}

TEST_F(SkinMenuBracket, AnotherWindowsPopupIsPreparedButSubclassedOnlyForAWindowMenu)
{
    HMENU menu = MakeMenu();
    HMENU elsewhere = MakeMenu();
    HMENU windowMenu = MakeMenu();
    mgr->EnableSkin(TRUE, menu, owner);
    size_t records = mgr->m_mapItems.size();
    mgr->m_nMaxItemWidth = 40;

    // An ordinary popup of another window while the owner is subclassed.
    SendMessageW(other, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(elsewhere), MAKELPARAM(0, FALSE));
    EXPECT_EQ(mgr->m_hRootMenu, elsewhere);
    EXPECT_EQ(mgr->m_hCurMenu, elsewhere);
    EXPECT_EQ(mgr->m_nMaxItemWidth, 0);
    EXPECT_EQ(mgr->m_mapItems.size(), 2 * records);
    EXPECT_EQ(ProcOf(other), Ptr(RecordingProc));
    EXPECT_EQ(mgr->m_hOwnerWnd, owner);

    // A window menu while another window is subclassed: prepared, not subclassed.
    SendMessageW(other, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(windowMenu), MAKELPARAM(0, TRUE));
    EXPECT_TRUE(mgr->m_bSystemMenu);
    EXPECT_EQ(ProcOf(other), Ptr(RecordingProc));

    // Once the owner's root menu has closed, a window menu subclasses its window.
    mgr->m_hRootMenu = menu;
    SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    ASSERT_EQ(mgr->m_pfnOldOwnerProc, nullptr);
    SendMessageW(other, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(windowMenu), MAKELPARAM(0, TRUE));
    EXPECT_EQ(mgr->m_hOwnerWnd, other);
    EXPECT_EQ(ProcOf(other), Ptr(SkinOwnerWndProc));
    EXPECT_EQ(mgr->m_pfnOldOwnerProc, RecordingProc);

    // Off, named by the first owner as its caller does: the window that is
    // subclassed now gets its own procedure back.
    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    for (HMENU m : {menu, elsewhere, windowMenu})
        DestroyMenu(m);
}

TEST_F(SkinMenuBracket, HooksPassEverythingOnWhileInactive)
{
    // On, then the flag alone cleared: the hooks are in but must ignore the
    // menu notifications.
    HMENU menu = MakeMenu();
    HMENU elsewhere = MakeMenu();
    mgr->EnableSkin(TRUE, menu, owner);
    mgr->m_bActive = FALSE;
    size_t records = mgr->m_mapItems.size();
    SendMessageW(other, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(elsewhere), 0);
    EXPECT_EQ(mgr->m_hRootMenu, menu);
    EXPECT_EQ(mgr->m_mapItems.size(), records);
    mgr->EnableSkin(FALSE, nullptr, owner);
    ExpectOff();
    DestroyMenu(menu);
    DestroyMenu(elsewhere);
}

// Drives a real tracked menu from a thread timer: each tick runs the next
// step once its condition holds.
struct TrackDriver {
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    static std::vector<Step> steps;
    static size_t next;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        if (next < steps.size() && steps[next].ready()) {
            steps[next].act();
            ++next;
        }
        if (next == steps.size())
            KillTimer(nullptr, id);
    }
};
std::vector<TrackDriver::Step> TrackDriver::steps;
size_t TrackDriver::next = 0;

BOOL CALLBACK CollectMenuWindow(HWND hWnd, LPARAM param)
{
    wchar_t name[16] = {};
    if (GetClassNameW(hWnd, name, 16) == 6 && lstrcmpW(name, L"#32768") == 0 && IsWindowVisible(hWnd))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> VisibleMenuWindows()
{
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), CollectMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void Post(WPARAM key)
{
    std::vector<HWND> menus = VisibleMenuWindows();
    // The newest menu window (a submenu) takes the keys; any of them routes them.
    if (!menus.empty())
        PostMessageW(menus.front(), WM_KEYDOWN, key, 0);
}

TEST_F(SkinMenuBracket, RealMenuIsSkinnedWhileTrackedAndUndoneAfter)
{
    SetForegroundWindow(owner);
    struct Case {
        const char* name;
        std::vector<WPARAM> keys;  // after the submenu was opened and closed
        std::vector<WPARAM> commands;
    } cases[] = {
        {"dismissed", {VK_ESCAPE}, {}},
        {"chosen", {VK_DOWN, VK_DOWN, VK_RETURN}, {103}},  // 一 → (separator skipped) 三
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HMENU sub;
        HMENU menu = MakeMenu(&sub);
        bool rootSkinned = false, subSkinned = false, stillSubclassed = false;
        TrackDriver::next = 0;
        TrackDriver::steps = {
            {[] { return VisibleMenuWindows().size() == 1; },
             [&] {
                 HWND w = VisibleMenuWindows().front();
                 rootSkinned = mgr->m_mapMenuWnd.count(w) == 1 && GetPropW(w, kSkinMenuProp) &&
                               ProcOf(owner) == Ptr(SkinOwnerWndProc);
                 Post(VK_DOWN);
                 Post(VK_DOWN);
                 Post(VK_RIGHT);  // 二 opens its submenu
             }},
            {[] { return VisibleMenuWindows().size() == 2; },
             [&] {
                 subSkinned = mgr->m_mapMenuWnd.size() == 2 && mgr->m_hCurMenu == sub;
                 Post(VK_ESCAPE);  // closes the submenu only
             }},
            {[] { return VisibleMenuWindows().size() == 1; },
             [&] {
                 stillSubclassed = ProcOf(owner) == Ptr(SkinOwnerWndProc) && mgr->m_bActive;
                 Post(VK_UP);  // back to 一
                 for (WPARAM key : c.keys)
                     Post(key);
             }},
        };
        SetTimer(nullptr, 0, 30, &TrackDriver::OnTimer);
        mgr->EnableSkin(TRUE, menu, owner);
        TrackPopupMenu(menu, 0, 120, 120, 0, owner, nullptr);
        DestroyMenu(menu);
        mgr->EnableSkin(FALSE, nullptr, owner);
        PumpUntil([&] { return !c.commands.empty() == !g_commands.empty(); }, 2000);
        PumpPending();

        EXPECT_EQ(TrackDriver::next, TrackDriver::steps.size());
        EXPECT_TRUE(rootSkinned);
        EXPECT_TRUE(subSkinned);
        EXPECT_TRUE(stillSubclassed);
        EXPECT_TRUE(mgr->m_mapMenuWnd.empty());
        EXPECT_EQ(g_commands, c.commands);
        ExpectOff();
        g_commands.clear();
    }
}

// Access violations seen while a handler was installed, even those the
// system's message dispatch swallows (as Wine's does around WM_PAINT).
LONG g_accessViolations = 0;

LONG CALLBACK CountAccessViolations(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION)
        ++g_accessViolations;
    return EXCEPTION_CONTINUE_SEARCH;
}

// Items that were owner-drawn before the skin came carry their owner's
// data, here addresses no 32-bit program can read: measuring, drawing or laying the
// background around them must leave them to the owner.
TEST_F(SkinMenuBracket, ForeignOwnerDrawnItemsOfATrackedMenuStayTheOwners)
{
    constexpr ULONG_PTR kOwnItem = 0xDEAD0010, kOwnSeparator = 0xDEAD0020;
    SetForegroundWindow(owner);
    HMENU menu = MakeMenu();
    AppendMenuW(menu, MF_OWNERDRAW, 104, reinterpret_cast<LPCWSTR>(kOwnItem));
    AppendMenuW(menu, MF_OWNERDRAW | MF_SEPARATOR, 0, reinterpret_cast<LPCWSTR>(kOwnSeparator));
    AppendMenuW(menu, MF_STRING, 105, L"四");
    const DWORD start = GetTickCount();
    bool skinned = false;
    TrackDriver::next = 0;
    TrackDriver::steps = {
        // Shown and painted once (or given up on), then dismissed.
        {[&] {
             return (VisibleMenuWindows().size() == 1 && Contains(g_drawn, kOwnItem)) ||
                    GetTickCount() - start > 3000;
         },
         [&] {
             skinned = VisibleMenuWindows().size() == 1 && mgr->m_mapMenuWnd.count(VisibleMenuWindows().front());
             // The window's own paint again, with its background laid around the items.
             if (skinned)
                 RedrawWindow(VisibleMenuWindows().front(), nullptr, nullptr,
                              RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
             Post(VK_ESCAPE);
         }},
    };
    SetTimer(nullptr, 0, 30, &TrackDriver::OnTimer);
    g_accessViolations = 0;
    void* handler = AddVectoredExceptionHandler(1, CountAccessViolations);
    mgr->EnableSkin(TRUE, menu, owner);
    const size_t records = mgr->m_mapItems.size();
    TrackPopupMenu(menu, 0, 120, 120, 0, owner, nullptr);
    DestroyMenu(menu);
    mgr->EnableSkin(FALSE, nullptr, owner);
    PumpPending();
    RemoveVectoredExceptionHandler(handler);

    EXPECT_EQ(g_accessViolations, 0);

    EXPECT_EQ(records, 7u) << "all but the two owner-drawn items converted";
    EXPECT_TRUE(skinned);
    EXPECT_TRUE(Contains(g_measured, kOwnItem));
    EXPECT_TRUE(Contains(g_measured, kOwnSeparator));
    EXPECT_TRUE(Contains(g_drawn, kOwnItem));
    // The owner was asked about its own items only.
    for (ULONG_PTR data : g_measured)
        EXPECT_TRUE(data == kOwnItem || data == kOwnSeparator) << data;
    for (ULONG_PTR data : g_drawn)
        EXPECT_TRUE(data == kOwnItem || data == kOwnSeparator) << data;
    ExpectOff();
}

}  // namespace
