#include "SkinMenuMgr.h"

#include "FatalReport.h"
#include "Wnd.h"

#include <new>

HHOOK g_hCallWndProcHook = nullptr;
HHOOK g_hCallWndRetProcHook = nullptr;

namespace {

void LoadImageSize(CBitmapHandle& image, BITMAP& size, HBITMAP handle)
{
    image.Attach(handle);
    size = BITMAP{};
    if (handle)
        GetObjectW(handle, sizeof size, &size);
}

void InstallHook(HHOOK& hook, int type, HOOKPROC proc)
{
    if (!hook)
        hook = SetWindowsHookExW(type, proc, nullptr, GetCurrentThreadId());
}

void RemoveHook(HHOOK& hook)
{
    if (hook)
        UnhookWindowsHookEx(hook);
    hook = nullptr;
}

bool IsPopupMenuWindow(HWND hWnd)
{
    wchar_t name[16] = {};
    return GetClassNameW(hWnd, name, 16) == 6 && lstrcmpW(name, L"#32768") == 0;
}

} // namespace

CSkinMenuMgr* CSkinMenuMgr::GetInstance()
{
    // Never destroyed: a menu may be tracked until the very end of the run.
    static CSkinMenuMgr* instance = new CSkinMenuMgr();
    return instance;
}

CSkinMenuMgr::CSkinMenuMgr()
{
    m_hMenuFont = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              FF_SWISS | DEFAULT_PITCH, L"宋体");
}

HDC CSkinMenuMgr::WorkDC()
{
    if (!m_hWorkDC)
        m_hWorkDC = CreateCompatibleDC(nullptr);
    return m_hWorkDC;
}

void CSkinMenuMgr::SetImages(HBITMAP hBackground, HBITMAP hSelected, HBITMAP hSeparator, HBITMAP hArrow)
{
    LoadImageSize(m_bmpBackground, m_bmBackground, hBackground);
    LoadImageSize(m_bmpSelected, m_bmSelected, hSelected);
    LoadImageSize(m_bmpSeparator, m_bmSeparator, hSeparator);
    LoadImageSize(m_bmpArrow, m_bmArrow, hArrow);
    m_keyedBackground.Build(hBackground, m_style.crTransparent);
    m_keyedSelected.Build(hSelected, m_style.crTransparent);
    m_keyedSeparator.Build(hSeparator, m_style.crTransparent);
    m_keyedArrow.Build(hArrow, m_style.crTransparent);
    m_pictures.Clear();
}

bool CSkinMenuMgr::IsSkinItem(ULONG_PTR itemData) const
{
    return m_mapItems.count(reinterpret_cast<SkinMenuItem*>(itemData)) != 0;
}

void CSkinMenuMgr::EnableSkin(BOOL bEnable, HMENU hMenu, HWND hOwner)
{
    if (!bEnable) {
        m_bActive = FALSE;
        if (m_pfnOldOwnerProc) {
            // The window that was subclassed, which a window menu may have
            // made another than the caller's.
            SetWindowProc(m_hOwnerWnd, m_pfnOldOwnerProc);
            m_pfnOldOwnerProc = nullptr;
            m_hOwnerWnd = nullptr;
            m_hRootMenu = nullptr;
        }
        RemoveHook(g_hCallWndProcHook);
        RemoveHook(g_hCallWndRetProcHook);
        // The items stay owner-drawn; their menu is destroyed by now.
        m_mapItems.clear();
        return;
    }
    m_bActive = bEnable;
    InstallHook(g_hCallWndProcHook, WH_CALLWNDPROC, CallWndProcHook);
    InstallHook(g_hCallWndRetProcHook, WH_CALLWNDPROCRET, CallWndRetProcHook);
    PrepareMenu(hMenu, FALSE);
    if (hOwner != m_hOwnerWnd) {
        // Another window still subclassed would keep calling a procedure
        // saved for a different window: give it its own back first.
        if (m_hOwnerWnd && m_pfnOldOwnerProc)
            SetWindowProc(m_hOwnerWnd, m_pfnOldOwnerProc);
        m_pfnOldOwnerProc = SetWindowProc(hOwner, SkinOwnerWndProc);
        m_hOwnerWnd = hOwner;
    }
}

void CSkinMenuMgr::PrepareMenu(HMENU hMenu, BOOL bSystemMenu)
{
    if (!hMenu)
        return;
    m_bSystemMenu = bSystemMenu != 0;
    m_hRootMenu = m_hCurMenu = hMenu;
    m_nMaxItemWidth = 0;
    ConvertMenu(hMenu);
}

void CSkinMenuMgr::HandleInitMenuPopup(HWND hWnd, HMENU hMenu, LPARAM lParam)
{
    if (hWnd == m_hOwnerWnd)
        return; // the owner's own procedure has seen the message
    m_hCurMenu = hMenu;
    PrepareMenu(hMenu, HIWORD(lParam));
    if (m_bSystemMenu && !m_pfnOldOwnerProc) {
        m_pfnOldOwnerProc = SetWindowProc(hWnd, SkinOwnerWndProc);
        m_hOwnerWnd = hWnd;
    }
}

void CSkinMenuMgr::HandleUninitMenuPopup(HWND hWnd, HMENU hMenu)
{
    if (hWnd != m_hOwnerWnd || hMenu != m_hRootMenu)
        return; // a submenu, or another window's menu
    SetWindowProc(hWnd, m_pfnOldOwnerProc);
    m_pfnOldOwnerProc = nullptr;
    m_hRootMenu = nullptr;
    m_hOwnerWnd = nullptr;
}

namespace {

LRESULT OwnerMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    // Read before WM_UNINITMENUPOPUP may take this procedure off the window.
    WNDPROC oldProc = mgr->m_pfnOldOwnerProc;
    switch (uMsg) {
    // Only the skin's own records: an item that was owner-drawn before
    // conversion carries its owner's data and is its owner's to answer.
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType == ODT_MENU && mgr->IsSkinItem(dis->itemData)) {
            mgr->DrawItem(dis);
            return TRUE;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis->CtlType == ODT_MENU && mgr->IsSkinItem(mis->itemData)) {
            mgr->MeasureItem(mis);
            return TRUE;
        }
        break;
    }
    case WM_INITMENUPOPUP:
        mgr->m_hCurMenu = reinterpret_cast<HMENU>(wParam);
        break;
    case WM_MENUSELECT:
        if (HIWORD(wParam) & MF_POPUP)
            mgr->m_hCurMenu = reinterpret_cast<HMENU>(lParam);
        break;
    case WM_UNINITMENUPOPUP:
        mgr->HandleUninitMenuPopup(hWnd, reinterpret_cast<HMENU>(wParam));
        break;
    }
    if (!oldProc)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return CallWindowProcW(oldProc, hWnd, uMsg, wParam, lParam);
}

void AttachToNewMenuWindow(const CWPSTRUCT* cwp)
{
    // Attached at WM_NCCREATE, the window's first frame computation is
    // already the skin's: setting the shape later moves no client and
    // sends no WM_MOVE and WM_SIZE (every message costs both hooks).
    // 0x01E2: sent to popup menu windows by some systems before they show.
    const UINT message = cwp->message;
    if ((message == WM_NCCREATE || message == WM_CREATE || message == 0x01E2) && IsPopupMenuWindow(cwp->hwnd))
        CSkinMenuMgr::GetInstance()->AttachMenuWnd(cwp->hwnd, SkinMenuWndProc);
}

}  // namespace

// No exception may unwind through the system's code from the skin's
// procedures and hooks: one that is not handled where it arises ends the
// program with the fatal-error report.
LRESULT CALLBACK SkinOwnerWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    try {
        return OwnerMessage(hWnd, uMsg, wParam, lParam);
    } catch (...) {
        ReportUncaughtException();
    }
    return 0;
}

LRESULT CALLBACK CallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    if (nCode == HC_ACTION && mgr->m_bActive) {
        try {
            AttachToNewMenuWindow(reinterpret_cast<const CWPSTRUCT*>(lParam));
        } catch (...) {
            ReportUncaughtException();
        }
    }
    return CallNextHookEx(g_hCallWndProcHook, nCode, wParam, lParam);
}

LRESULT CALLBACK CallWndRetProcHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CSkinMenuMgr* mgr = CSkinMenuMgr::GetInstance();
    if (mgr->m_bActive) {
        const auto* cwp = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        try {
            if (cwp->message == WM_INITMENUPOPUP)
                mgr->HandleInitMenuPopup(cwp->hwnd, reinterpret_cast<HMENU>(cwp->wParam), cwp->lParam);
            else if (cwp->message == WM_UNINITMENUPOPUP)
                mgr->HandleUninitMenuPopup(cwp->hwnd, reinterpret_cast<HMENU>(cwp->wParam));
        } catch (const std::bad_alloc&) {
            // Out of memory converting items: the items converted so far stay.
        } catch (...) {
            ReportUncaughtException();
        }
    }
    return CallNextHookEx(g_hCallWndRetProcHook, nCode, wParam, lParam);
}
