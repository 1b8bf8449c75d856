// How long the menu skin takes under Wine: the popup window's frame,
// shape and background at two window sizes, one owner-drawn item, and a
// whole tracked menu from the click to its first paint, skinned and plain.
#include "Clock.h"
#include "DibPixels.h"
#include "SkinMenuMgr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWarmUp = 5;
constexpr int kWindowRuns = 200;
constexpr int kItemRuns = 1000;
constexpr int kMenuRuns = 200;
constexpr double kMenuTimeoutMs = 5000;

double Percentile(std::vector<double> times, int percent)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() * percent / 100];
}

void PrintRow(const char* name, const std::vector<double>& times)
{
    std::printf("  %-52s median %7.3f ms, 90th percentile %7.3f ms\n", name, Percentile(times, 50),
                Percentile(times, 90));
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Times of `runs` calls of step, after a few untimed ones; `between`
// runs untimed before each (the messages a step leaves behind).
std::vector<double> Repeat(int runs, const std::function<void()>& step, const std::function<void()>& between)
{
    std::vector<double> times;
    for (int i = 0; i < kWarmUp + runs; ++i) {
        between();
        const double t0 = Now();
        step();
        GdiFlush();
        if (i >= kWarmUp)
            times.push_back(Now() - t0);
    }
    return times;
}

// The manager's four pictures as the program loads them from beside the exe.
bool LoadMenuImages()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    folder = folder.substr(0, folder.find_last_of(L"\\/")) + L"\\skin2\\mainMenu\\";
    HBITMAP images[4];
    const wchar_t* names[4] = {L"menu_item_background.bmp", L"menu_item_hot.bmp", L"menu_sep.bmp",
                               L"menu_item_pup.bmp"};
    for (int i = 0; i < 4; ++i) {
        images[i] = static_cast<HBITMAP>(LoadImageW(nullptr, (folder + names[i]).c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!images[i]) {
            std::fprintf(stderr, "menu_bench: cannot load %ls\n", (folder + names[i]).c_str());
            return false;
        }
    }
    // Kept for the whole run, as the program's image cache keeps them.
    CSkinMenuMgr::GetInstance()->SetImages(images[0], images[1], images[2], images[3]);
    return true;
}

HWND CreatePlainWindow(const wchar_t* cls, DWORD exStyle, int x, int y, int w, int h)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = cls;
    RegisterClassW(&wc);
    return CreateWindowExW(exStyle, cls, L"menu_bench", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// The main window's File menu: six items, a separator second.
HMENU CreateFileMenu()
{
    const wchar_t* texts[] = {L"打开数据库", nullptr, L"打开SQL文件", L"保存", L"另存为", L"退出"};
    HMENU menu = CreatePopupMenu();
    UINT id = 1020;
    for (const wchar_t* text : texts) {
        if (text)
            AppendMenuW(menu, MF_STRING, id++, text);
        else
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    return menu;
}

// ---------------------------------------------------------------------------
// A tracked menu, watched from outside the skin: a hook installed before the
// skin's runs after it, so its subclassing wraps the skin's and the times
// it takes hold everything the skin does in each message.

// A message's share of one menu's opening.
struct MessageTime {
    double ms = 0;
    int count = 0;
};

struct MenuWatch {
    double start = 0, created = 0, shown = 0, painted = 0, endAt = 0;
    HWND window = nullptr;
    HMENU menu = nullptr;
    WNDPROC inner = nullptr;
    bool isPainted = false, timedOut = false;
    SIZE size{};
    RECT firstItem{};
    std::vector<double> childTime;       // per nesting level: time of nested messages
    std::map<UINT, MessageTime> exclusive;  // per message until the first paint, nested ones not counted
} g_watch;
HHOOK g_watchHook = nullptr;

void NoteFirstPaint(HWND hWnd, double at)
{
    g_watch.isPainted = true;
    g_watch.painted = at;
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    g_watch.size = {rc.right - rc.left, rc.bottom - rc.top};
    GetMenuItemRect(nullptr, g_watch.menu, 0, &g_watch.firstItem);
}

LRESULT CALLBACK WatchMenuProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_watch.childTime.push_back(0);
    const double t0 = Now();
    const LRESULT result = CallWindowProcW(g_watch.inner, hWnd, message, wParam, lParam);
    const double t1 = Now();
    const double own = t1 - t0 - g_watch.childTime.back();
    g_watch.childTime.pop_back();
    if (!g_watch.childTime.empty())
        g_watch.childTime.back() += t1 - t0;
    if (g_watch.isPainted)
        return result;
    MessageTime& share = g_watch.exclusive[message];
    share.ms += own;
    ++share.count;
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW))
        g_watch.shown = t1 - g_watch.start;
    if (message == WM_PAINT && g_watch.childTime.empty())
        NoteFirstPaint(hWnd, t1 - g_watch.start);
    return result;
}

bool IsPopupMenuWindow(HWND hWnd)
{
    wchar_t name[16] = {};
    return GetClassNameW(hWnd, name, 16) == 6 && lstrcmpW(name, L"#32768") == 0;
}

LRESULT CALLBACK WatchMenuCreation(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && cwp->message == WM_CREATE && !g_watch.window && IsPopupMenuWindow(cwp->hwnd)) {
        g_watch.window = cwp->hwnd;
        g_watch.created = Now() - g_watch.start;
        g_watch.inner = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(cwp->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchMenuProc)));
    }
    return CallNextHookEx(g_watchHook, code, wParam, lParam);
}

void CALLBACK EndMenuOncePainted(HWND, UINT, UINT_PTR id, DWORD)
{
    const bool ready = g_watch.isPainted && IsWindowVisible(g_watch.window);
    g_watch.timedOut = !ready && Now() - g_watch.start > kMenuTimeoutMs;
    if (!ready && !g_watch.timedOut)
        return;
    KillTimer(nullptr, id);
    g_watch.endAt = Now();
    EndMenu();
}

struct MenuRun {
    double created, shown, painted, closed;
    std::map<UINT, MessageTime> exclusive;
};

// One click's worth: the clock starts where the program's handler starts
// (EnableSkin, when skinned) and stops after the menu's first WM_PAINT;
// closing runs from EndMenu to the end of the handler.
bool TrackOnce(HWND owner, bool skinned, MenuRun& run)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    HMENU menu = CreateFileMenu();
    g_watch = MenuWatch{};
    g_watch.menu = menu;
    g_watchHook = SetWindowsHookExW(WH_CALLWNDPROC, WatchMenuCreation, nullptr, GetCurrentThreadId());
    RECT rc{};
    GetWindowRect(owner, &rc);
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, EndMenuOncePainted);
    g_watch.start = Now();
    if (skinned)
        mgr->EnableSkin(TRUE, menu, owner);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, rc.left + 20, rc.top + 40, 0, owner,
                   nullptr);
    DestroyMenu(menu);
    if (skinned)
        mgr->EnableSkin(FALSE, menu, owner);
    const double end = Now();
    KillTimer(nullptr, timer);
    UnhookWindowsHookEx(g_watchHook);
    g_watchHook = nullptr;
    PumpPending();
    if (!g_watch.isPainted || g_watch.timedOut)
        return false;
    run = {g_watch.created, g_watch.shown, g_watch.painted, end - g_watch.endAt, g_watch.exclusive};
    return true;
}

const char* MessageName(UINT message)
{
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_NCCALCSIZE: return "WM_NCCALCSIZE";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_SIZE: return "WM_SIZE";
    case WM_MOVE: return "WM_MOVE";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_PAINT: return "WM_PAINT";
    case WM_STYLECHANGING: return "WM_STYLECHANGING";
    case WM_STYLECHANGED: return "WM_STYLECHANGED";
    case WM_GETICON: return "WM_GETICON";
    case 0x01E1: return "MN_GETHMENU";
    default: return nullptr;
    }
}

// Each message's own time over the runs, with how often it came in the median run.
void PrintMessageShares(const std::vector<MenuRun>& runs)
{
    std::map<UINT, std::vector<double>> times, counts;
    for (const MenuRun& r : runs)
        for (const auto& [message, share] : r.exclusive) {
            times[message].push_back(share.ms);
            counts[message].push_back(share.count);
        }
    std::printf("  time in the menu window's messages until then (nested ones apart):\n");
    for (auto& [message, ms] : times) {
        ms.resize(runs.size(), 0.0);  // a run without the message spent nothing in it
        counts[message].resize(runs.size(), 0.0);
        const int n = static_cast<int>(Percentile(counts[message], 50));
        char name[64];
        if (const char* known = MessageName(message))
            std::snprintf(name, sizeof name, "  %s, %d each", known, n);
        else
            std::snprintf(name, sizeof name, "  message 0x%04X, %d each", message, n);
        PrintRow(name, ms);
    }
}

void PrintMenuRuns(const char* title, const std::vector<MenuRun>& runs)
{
    std::vector<double> created, shown, painted, closed, outside;
    for (const MenuRun& r : runs) {
        created.push_back(r.created);
        shown.push_back(r.shown);
        painted.push_back(r.painted);
        closed.push_back(r.closed);
        double inside = 0;
        for (const auto& [message, share] : r.exclusive)
            inside += share.ms;
        outside.push_back(r.painted - inside);
    }
    std::printf("%s, %zu menus:\n", title, runs.size());
    PrintRow("click to menu window created (WM_CREATE)", created);
    PrintRow("click to shown (SWP_SHOWWINDOW done)", shown);
    PrintRow("click to first WM_PAINT done", painted);
    PrintRow("EndMenu to the handler's end", closed);
    PrintRow("click to first paint, outside the menu's procedure", outside);
    PrintMessageShares(runs);
}

HWND CreateOwner()
{
    HWND owner = CreatePlainWindow(L"MenuBenchOwner", 0, 100, 100, 400, 300);
    SetForegroundWindow(owner);
    PumpPending();
    return owner;
}

// The skinned File menu once: its window size and first item as shown.
bool MeasureFileMenu(HWND owner, SIZE& window, RECT& item)
{
    MenuRun run;
    if (!TrackOnce(owner, true, run))
        return false;
    window = g_watch.size;
    item = g_watch.firstItem;
    OffsetRect(&item, -item.left, -item.top);
    return true;
}

// Skinned and plain interleaved, so that drift in the machine hits both.
void BenchMenuOpen(HWND owner)
{
    std::vector<MenuRun> skinned, plain;
    MenuRun run;
    for (int i = 0; i < kWarmUp; ++i) {
        TrackOnce(owner, true, run);
        TrackOnce(owner, false, run);
    }
    int failures = 0;
    for (int i = 0; i < kMenuRuns; ++i) {
        if (TrackOnce(owner, true, run))
            skinned.push_back(run);
        else
            ++failures;
        if (TrackOnce(owner, false, run))
            plain.push_back(run);
        else
            ++failures;
    }
    PrintMenuRuns("File menu with the skin", skinned);
    PrintMenuRuns("File menu without the skin", plain);
    const auto painted = [](const std::vector<MenuRun>& runs) {
        std::vector<double> times;
        for (const MenuRun& r : runs)
            times.push_back(r.painted);
        return Percentile(times, 50);
    };
    if (!plain.empty())
        std::printf("skinned / plain, click to first paint (medians): %.2fx\n", painted(skinned) / painted(plain));
    if (failures)
        std::printf("  %d menus never painted within %.0f ms and are left out\n", failures, kMenuTimeoutMs);
}

// ---------------------------------------------------------------------------
// The skin object's steps on a window of a test class, attached as the
// hook attaches a menu window and made layered as at its WM_CREATE.

std::vector<uint32_t> ReadFramePixels(HBITMAP frame, SIZE size)
{
    std::vector<uint32_t> pixels;
    HDC screen = GetDC(nullptr);
    ReadBitmapPixels(screen, frame, size.cx, size.cy, pixels);
    ReleaseDC(nullptr, screen);
    return pixels;
}

void BenchRegionCalls(CSkinMenuWnd& wnd, SIZE size)
{
    const auto pump = [] { PumpPending(); };
    PrintRow("  of it: the frame's pixels (GetDIBits)", Repeat(kWindowRuns, [&] {
                 ReadFramePixels(wnd.m_hbmFrame.GetSafeHandle(), size);
             }, pump));
    // The shape the window has now, set again: the system's own share.
    PrintRow("  of it: SetWindowRgn of the same shape", Repeat(kWindowRuns, [&] {
                 CRgn copy(CreateRectRgn(0, 0, 0, 0));
                 GetWindowRgn(wnd.m_hWnd, copy.GetSafeHandle());
                 if (SetWindowRgn(wnd.m_hWnd, copy.GetSafeHandle(), TRUE))
                     copy.Detach();
             }, pump));
}

// What PaintBackground starts with on every call: a new picture of the
// client's size, filled once (the first touch of its memory).
void FillFreshPicture(HWND hWnd)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    HDC dc = GetDC(hWnd);
    {
        CBitmap picture;
        picture.CreateCompatibleBitmap(dc, client.right, client.bottom);
        CMemoryDC mem(dc);
        CSelectObject select(mem.GetSafeHdc(), picture.GetSafeHandle());
        SetBkColor(mem.GetSafeHdc(), RGB(252, 252, 254));
        ExtTextOutW(mem.GetSafeHdc(), 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    }
    ReleaseDC(hWnd, dc);
}

// The two system calls InitLayered makes, each on its own.
void BenchLayeredCalls(HWND hWnd)
{
    const auto pump = [] { PumpPending(); };
    PrintRow("  of it: menu fade, animation off (SPIF_SENDCHANGE)", Repeat(kWindowRuns, [] {
                 SystemParametersInfoW(SPI_SETMENUFADE, 0, nullptr, SPIF_SENDCHANGE);
                 SystemParametersInfoW(SPI_SETMENUANIMATION, 0, nullptr, SPIF_SENDCHANGE);
             }, pump));
    PrintRow("  of it: SetLayeredWindowAttributes", Repeat(kWindowRuns, [hWnd] {
                 SetLayeredWindowAttributes(hWnd, 0, 255, LWA_ALPHA);
             }, pump));
}

void BenchWindowSize(HWND hWnd, SIZE size, const char* what)
{
    SetWindowPos(hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    CSkinMenuWnd& wnd = *CSkinMenuMgr::GetInstance()->m_mapMenuWnd.at(hWnd);
    std::printf("menu window %ldx%ld (%s), %d runs each:\n", size.cx, size.cy, what, kWindowRuns);
    const auto pump = [] { PumpPending(); };
    PrintRow("BuildFrameBitmap", Repeat(kWindowRuns, [&] { wnd.BuildFrameBitmap(); }, pump));
    // The shape's own work, as at the show: UpdateRegion keeps a shape made for the same picture.
    PrintRow("SetShape (read, cut, set if another shape)", Repeat(kWindowRuns, [&] { wnd.SetShape(size, TRUE); }, pump));
    BenchRegionCalls(wnd, size);
    PrintRow("PaintFrame (window DC)", Repeat(kWindowRuns, [&] { wnd.PaintFrame(nullptr); }, pump));
    PrintRow("PaintBackground (client DC)", Repeat(kWindowRuns, [&] { wnd.PaintBackground(nullptr); }, pump));
    PrintRow("  of it: a fresh client-sized picture, filled", Repeat(kWindowRuns, [&] {
                 FillFreshPicture(hWnd);
             }, pump));
    PrintRow("InitLayered", Repeat(kWindowRuns, [&] { wnd.InitLayered(); }, pump));
    BenchLayeredCalls(hWnd);
}

void BenchMenuWindow(SIZE fileMenu)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    mgr->m_bActive = TRUE;
    HWND hWnd = CreatePlainWindow(L"MenuBenchPopup", WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 600, 100, 10, 10);
    mgr->AttachMenuWnd(hWnd, SkinMenuWndProc);
    mgr->m_mapMenuWnd.at(hWnd)->InitLayered();
    BenchWindowSize(hWnd, fileMenu, "the File menu");
    BenchWindowSize(hWnd, {300, 800}, "a tall menu");
    DestroyWindow(hWnd);
    PumpPending();
    mgr->m_bActive = FALSE;
}

// ---------------------------------------------------------------------------
// What the skin's design is paid in under Wine: a call that asks the wine
// server (GetPropW does at every call), and a message sent while a thread
// hook that only passes it on is in place (the skin keeps two).

HHOOK g_passOnHook = nullptr;

LRESULT CALLBACK PassOn(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(g_passOnHook, code, wParam, lParam);
}

void BenchServerTrips(HWND owner)
{
    const auto nothing = [] {};
    const auto send = [owner] { SendMessageW(owner, WM_NULL, 0, 0); };
    std::printf("calls that ask the wine server, %d runs each:\n", kItemRuns);
    PrintRow("GetPropW", Repeat(kItemRuns, [owner] { GetPropW(owner, L"MenuBenchNone"); }, nothing));
    PrintRow("SendMessageW to a window of the thread", Repeat(kItemRuns, send, nothing));
    g_passOnHook = SetWindowsHookExW(WH_CALLWNDPROCRET, PassOn, nullptr, GetCurrentThreadId());
    PrintRow("  the same, one hook passing it on", Repeat(kItemRuns, send, nothing));
    UnhookWindowsHookEx(g_passOnHook);
    g_passOnHook = nullptr;
}

// ---------------------------------------------------------------------------
// One item's paint on a memory DC, with the record conversion gives it.

// The GDI calls an item's paint is made of, each once at the item's place:
// an unselected item or a separator takes two AlphaBlend from the picture's
// keyed copy and one StretchBlt from its plain copy, a text item a DrawTextW
// besides; and TransparentBlt, which the keyed parts were drawn with before.
void BenchItemCalls(HDC hDC, RECT itemRect)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    const CSkinKeyedImage& background = mgr->m_keyedBackground;
    const int h = itemRect.bottom;
    const auto nothing = [] {};
    PrintRow("  of it: AlphaBlend 26x24 from the keyed copy", Repeat(kItemRuns, [&] {
                 background.Draw(hDC, 0, 0, 26, h, 3, 6);
             }, nothing));
    PrintRow("  of it: StretchBlt to the middle from 2 columns", Repeat(kItemRuns, [&] {
                 background.Stretch(hDC, 26, 0, itemRect.right - 32, h, 29, 6, 2, h);
             }, nothing));
    RECT text{29, -1, itemRect.right - 4, h - 1};
    PrintRow("  of it: DrawTextW of the label (menu font)", Repeat(kItemRuns, [&] {
                 CSelectObject font(hDC, mgr->m_hMenuFont);
                 const int mode = SetBkMode(hDC, TRANSPARENT);
                 DrawTextW(hDC, L"打开SQL文件", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                 SetBkMode(hDC, mode);
             }, nothing));
    CMemoryDC src(hDC);
    CSelectObject select(src.GetSafeHdc(), mgr->m_bmpBackground.GetSafeHandle());
    PrintRow("  compare: TransparentBlt 26x24 (the former way)", Repeat(kItemRuns, [&] {
                 TransparentBlt(hDC, 0, 0, 26, h, src.GetSafeHdc(), 3, 6, 26, h, mgr->m_style.crTransparent);
             }, nothing));
}

void BenchItems(RECT itemRect)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    HMENU menu = CreateFileMenu();
    mgr->PrepareMenu(menu, FALSE);
    auto itemData = [menu](int position) {
        MENUITEMINFOW mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA;
        GetMenuItemInfoW(menu, position, TRUE, &mii);
        return mii.dwItemData;
    };
    HDC screen = GetDC(nullptr);
    CMemoryDC mem(screen);
    CBitmap picture;
    picture.CreateCompatibleBitmap(screen, itemRect.right, itemRect.bottom);
    ReleaseDC(nullptr, screen);
    CSelectObject select(mem.GetSafeHdc(), picture.GetSafeHandle());
    const auto draw = [&](int position, UINT state) {
        DRAWITEMSTRUCT dis{ODT_MENU, 0, 0, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu), mem.GetSafeHdc(),
                           itemRect, itemData(position)};
        return [mgr, dis]() mutable { mgr->DrawItem(&dis); };
    };
    const auto nothing = [] {};
    std::printf("one item of %ldx%ld on a memory DC, %d runs each:\n", itemRect.right, itemRect.bottom, kItemRuns);
    PrintRow("DrawItem, text item", Repeat(kItemRuns, draw(0, 0), nothing));
    PrintRow("DrawItem, text item selected", Repeat(kItemRuns, draw(0, ODS_SELECTED), nothing));
    PrintRow("DrawItem, separator", Repeat(kItemRuns, draw(1, 0), nothing));
    BenchItemCalls(mem.GetSafeHdc(), itemRect);
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 1020, 0, 0, itemData(0)};
    PrintRow("MeasureItem, text item", Repeat(kItemRuns, [&] { mgr->MeasureItem(&mis); }, nothing));
    DestroyMenu(menu);
    mgr->m_mapItems.clear();
}

}  // namespace

int wmain()
{
    if (!LoadMenuImages())
        return 1;
    HWND owner = CreateOwner();
    SIZE fileMenu{};
    RECT item{};
    if (!MeasureFileMenu(owner, fileMenu, item)) {
        std::fprintf(stderr, "menu_bench: the skinned File menu never showed\n");
        return 1;
    }
    BenchMenuWindow(fileMenu);
    BenchItems(item);
    BenchServerTrips(owner);
    BenchMenuOpen(owner);
    DestroyWindow(owner);
    return 0;
}
