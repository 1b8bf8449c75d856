// The popup menu window's skin object: attaching it to a new "#32768"
// window, the replacement window procedure, the layered set-up and the
// non-client size that turns the system's border into the frame band.
#include "SkinMenuMgr.h"

#include "FatalReport.h"
#include "Wnd.h"

#include <new>

namespace {

// The background image's body colour: shows only where no image is drawn.
constexpr COLORREF kMenuFill = RGB(252, 252, 254);

using SetLayeredAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);

// Menu fade and animation would show the window before the skin has
// painted it; the change holds for the session, as the system's own
// setting dialog would leave it. Each setting is only changed (and the
// change announced to every window) when it is on.
void SwitchMenuEffectsOff()
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExW(&version) || version.dwMajorVersion < 5)
        return;
    const UINT settings[][2] = {{SPI_GETMENUFADE, SPI_SETMENUFADE}, {SPI_GETMENUANIMATION, SPI_SETMENUANIMATION}};
    for (const auto& setting : settings) {
        BOOL on = TRUE;
        if (!SystemParametersInfoW(setting[0], 0, &on, 0) || on)
            SystemParametersInfoW(setting[1], 0, reinterpret_cast<void*>(FALSE), SPIF_SENDCHANGE);
    }
}

// Looked up at run time: older systems have no layered windows. User32 is
// loaded in every program with windows; its handle is only borrowed.
void SetAlpha(HWND hWnd, BYTE alpha)
{
    HMODULE user32 = GetModuleHandleW(L"User32.DLL");
    FARPROC proc = user32 ? GetProcAddress(user32, "SetLayeredWindowAttributes") : nullptr;
    if (proc) {
        auto setAttributes =
            reinterpret_cast<SetLayeredAttributesFn>(reinterpret_cast<void (*)()>(proc));
        setAttributes(hWnd, 0, alpha, LWA_ALPHA);
    }
}

// The object leaves before the previous procedure sees the message, so
// that nothing of the skin is reached from a window being destroyed.
LRESULT Detach(CSkinMenuWnd* wnd, HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    RemovePropW(hWnd, kSkinMenuProp);
    WNDPROC oldProc = wnd->m_pfnOldProc;
    auto& windows = CSkinMenuMgr::GetInstance()->m_mapMenuWnd;
    auto it = windows.find(hWnd);
    if (it != windows.end())
        windows.erase(it);
    return CallWindowProcW(oldProc, hWnd, WM_NCDESTROY, wParam, lParam);
}

CSkinMenuWnd* MappedObject(HWND hWnd)
{
    auto& windows = CSkinMenuMgr::GetInstance()->m_mapMenuWnd;
    auto it = windows.find(hWnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// Found through the window's property; a message sent while the window
// handles one of its own (what the system does for its frame, style and
// layout) keeps the object found for that one: asking for the property
// is a trip to the wine server at every message.
CSkinMenuWnd* FindObject(HWND hWnd)
{
    CSkinMenuWnd* mapped = MappedObject(hWnd);
    if (mapped && mapped->m_nBusy > 0)
        return mapped;
    return static_cast<CSkinMenuWnd*>(GetPropW(hWnd, kSkinMenuProp));
}

// Counts a message of the window while it is handled. A window destroyed
// meanwhile has taken its object along: nothing is counted back then.
class BusyWindow {
public:
    BusyWindow(CSkinMenuWnd* wnd, HWND hWnd) : m_wnd(wnd), m_hWnd(hWnd) { ++m_wnd->m_nBusy; }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;
    ~BusyWindow()
    {
        if (MappedObject(m_hWnd) == m_wnd)
            --m_wnd->m_nBusy;
    }

private:
    CSkinMenuWnd* m_wnd;
    HWND m_hWnd;
};

LRESULT HandleSkinned(CSkinMenuWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    switch (message) {
    case WM_CREATE: {
        result = wnd->CallOldProc(message, wParam, lParam);
        // A popup menu window is created with its menu as the creation
        // parameter; knowing it spares asking the window at every paint.
        auto menu = static_cast<HMENU>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (IsMenu(menu))
            wnd->m_hMenu = menu;
        wnd->InitLayered();
        return result;
    }
    case WM_MOVE:
        result = wnd->CallOldProc(message, wParam, lParam);
        // Moved and sized at once: WM_SIZE, which comes next, sets the
        // shape for the new size (setting one costs milliseconds, and one
        // for the old size would be replaced at once).
        if (!wnd->m_bResizing)
            wnd->UpdateRegion();
        return result;
    case WM_WINDOWPOSCHANGED: {
        const bool outer = wnd->m_bResizing;
        const bool resizing = !(reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_NOSIZE);
        wnd->m_bResizing = resizing;
        result = wnd->CallOldProc(message, wParam, lParam);
        wnd->m_bResizing = outer;
        // A new window size that left the client's as it was brings no
        // WM_SIZE; after one, the shape is already this size's.
        if (resizing)
            wnd->FollowSize();
        return result;
    }
    case WM_SIZE:
        wnd->FollowSize();
        return wnd->CallOldProc(message, wParam, lParam);
    case WM_ERASEBKGND:
        wnd->PaintBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_NCCALCSIZE:
        return wnd->OnNcCalcSize(wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        wnd->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return wnd->CallOldProc(message, wParam, lParam);
    case WM_NCPAINT:
        wnd->PaintFrame(nullptr);  // always the whole frame
        return 0;
    case WM_PAINT:
        result = wnd->CallOldProc(message, wParam, lParam);
        wnd->RepaintAroundItems();
        return result;
    case WM_PRINT:
        // The frame around the menu's own printing, whatever was asked for.
        result = wnd->CallOldProc(message, wParam, lParam);
        wnd->PaintFrame(reinterpret_cast<HDC>(wParam));
        return result;
    default:
        return wnd->CallOldProc(message, wParam, lParam);
    }
}

}  // namespace

CSkinMenuWnd::CSkinMenuWnd(HWND hWnd) : m_hWnd(hWnd), m_pfnOldProc(DefWindowProcW), m_crFill(kMenuFill)
{
    SetPropW(m_hWnd, kSkinMenuProp, this);
}

CSkinMenuWnd::~CSkinMenuWnd()
{
    // A window that still names this object must not reach freed memory.
    if (GetPropW(m_hWnd, kSkinMenuProp) == this)
        RemovePropW(m_hWnd, kSkinMenuProp);
}

LRESULT CSkinMenuWnd::CallOldProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(m_pfnOldProc, m_hWnd, message, wParam, lParam);
}

void CSkinMenuWnd::InitLayered()
{
    SwitchMenuEffectsOff();
    LONG_PTR exStyle = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetAlpha(m_hWnd, static_cast<BYTE>(m_style.nAlpha));
}

LRESULT CSkinMenuWnd::OnNcCalcSize(WPARAM wParam, LPARAM lParam)
{
    RECT* rc = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                      : reinterpret_cast<RECT*>(lParam);
    rc->left += m_style.rcFrame.left;
    rc->top += m_style.rcFrame.top + m_style.nHeaderHeight;
    rc->right -= m_style.rcFrame.right;
    rc->bottom -= m_style.rcFrame.bottom;
    return 0;
}

void CSkinMenuWnd::OnWindowPosChanging(WINDOWPOS* pPos)
{
    // The menu shows its window at a size laid out for a border of its own.
    // Where that border is narrower than the frame band (some systems draw
    // it inside the client and have none), the band would cut into the
    // items: the window grows by the difference instead.
    if ((pPos->flags & SWP_NOSIZE) || !(pPos->flags & SWP_SHOWWINDOW))
        return;
    RECT probe{0, 0, 1000, 1000};
    CallOldProc(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&probe));
    const int ownX = 1000 - (probe.right - probe.left), ownY = 1000 - (probe.bottom - probe.top);
    const int frameX = m_style.rcFrame.left + m_style.rcFrame.right;
    const int frameY = m_style.rcFrame.top + m_style.nHeaderHeight + m_style.rcFrame.bottom;
    if (frameX > ownX)
        pPos->cx += frameX - ownX;
    if (frameY > ownY)
        pPos->cy += frameY - ownY;
    if (!IsWindowVisible(m_hWnd))
        ShapeBeforeShow({pPos->cx, pPos->cy});
}

void CSkinMenuMgr::AttachMenuWnd(HWND hWnd, WNDPROC pfnNewProc)
{
    if (m_mapMenuWnd.count(hWnd))
        return;
    // Called from a hook: no exception may leave.
    try {
        auto wnd = std::make_unique<CSkinMenuWnd>(hWnd);
        wnd->m_style = m_style;
        WNDPROC oldProc = SetWindowProc(hWnd, pfnNewProc);
        if (!oldProc)
            return;  // the window stays unskinned; the object and its property go
        wnd->m_pfnOldProc = oldProc;
        try {
            m_mapMenuWnd.emplace(hWnd, std::move(wnd));
        } catch (const std::bad_alloc&) {
            SetWindowProc(hWnd, oldProc);
        }
    } catch (const std::bad_alloc&) {
    }
}

LRESULT CALLBACK SkinMenuWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* wnd = FindObject(hWnd);
    if (!wnd)
        return 0;  // no object to pass the message on with
    // A window going while the skin is off still takes its object along:
    // an entry left behind would outlive the handle, and a later window
    // given the same handle would never be skinned.
    if (message == WM_NCDESTROY)
        return Detach(wnd, hWnd, wParam, lParam);
    const BusyWindow busy(wnd, hWnd);
    if (!CSkinMenuMgr::GetInstance()->m_bActive)
        return wnd->CallOldProc(message, wParam, lParam);
    try {
        return HandleSkinned(wnd, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        // Out of memory while painting: the menu's own handling instead.
        return wnd->CallOldProc(message, wParam, lParam);
    } catch (...) {
        ReportUncaughtException();  // nothing may unwind through the menu loop
    }
    return 0;
}
