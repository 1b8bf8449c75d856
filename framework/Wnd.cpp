/*
 * Routes a window's messages to the object that holds it. SubclassWindow enters the pair in the
 * window map and swaps in SubclassProc, which looks the object up for each message, records the
 * message for Default() and calls the virtual WindowProc. What the base WindowProc does not handle
 * goes through DefWindowProc to the window's former procedure. The link ends at WM_NCDESTROY, or
 * earlier when the object lets go.
 */
#include "Wnd.h"

#include "FatalReport.h"
#include "WndMap.h"

#include <vector>

CWnd::~CWnd() { UnsubclassWindow(); }

bool CWnd::SubclassWindow(HWND hwnd)
{
    if (!hwnd || m_hWnd || WndMapFind(hwnd))
        return false;
    m_hWnd = hwnd;
    // Entered before the procedure is swapped: SubclassProc finds the object through the map, and
    // without an entry a message would bypass the window's former procedure.
    WndMapAdd(hwnd, this);
    m_pfnSuper = SetWindowProc(hwnd, &CWnd::SubclassProc);
    PreSubclassWindow();
    return true;
}

void CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return;
    // A destroyed window has no procedure to restore, but its map entry must still go.
    if (IsWindow(m_hWnd) && m_pfnSuper)
        SetWindowProc(m_hWnd, m_pfnSuper);
    WndMapRemove(m_hWnd);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

CString CWnd::GetWindowText() const
{
    int n = GetWindowTextLengthW(m_hWnd);
    if (n <= 0)
        return CString();
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
    // The length asked for above can be larger than the text, so the count actually copied sets
    // the size.
    int got = ::GetWindowTextW(m_hWnd, buffer.data(), n + 1);
    return CString(buffer.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void CWnd::SetWindowText(const CString& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }

CRect CWnd::GetClientRect() const
{
    CRect rc;
    ::GetClientRect(m_hWnd, &rc);
    return rc;
}

CRect CWnd::GetWindowRect() const
{
    CRect rc;
    ::GetWindowRect(m_hWnd, &rc);
    return rc;
}

CWnd* CWnd::FromHandle(HWND hwnd) { return WndMapFind(hwnd); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam is the control's id, or 0 for a menu, whose hwndItem is a menu handle and not a
    // window.
    if (message == WM_DRAWITEM && wParam != 0) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (CWnd* control = WndMapFind(item->hwndItem))
            if (control->DrawItem(*item))
                return TRUE;
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Called through CallWindowProcW because the stored value may be a special handle rather than
    // a callable address.
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

bool CWnd::DrawItem(const DRAWITEMSTRUCT&) { return false; }

void CWnd::PreSubclassWindow() {}

LRESULT CWnd::Default() { return DefWindowProc(m_nCurMsg, m_wCurParam, m_lCurParam); }

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = WndMapFind(hwnd);
    if (!wnd)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes: hand it its own procedure back, then forget it.
        WNDPROC super = wnd->m_pfnSuper;
        // This clears m_pfnSuper, hence the copy taken first. WindowProc is not called for
        // WM_NCDESTROY.
        wnd->UnsubclassWindow();
        return super ? CallWindowProcW(super, hwnd, message, wParam, lParam)
                     : ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Nested messages (a handler that sends one) keep their own record.
    UINT savedMsg = wnd->m_nCurMsg;
    WPARAM savedW = wnd->m_wCurParam;
    LPARAM savedL = wnd->m_lCurParam;
    wnd->m_nCurMsg = message;
    wnd->m_wCurParam = wParam;
    wnd->m_lCurParam = lParam;
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind through the system's code: an exception no
        // handler caught ends the program through the fatal-error filter.
        ReportUncaughtException();
    }
    wnd->m_nCurMsg = savedMsg;
    wnd->m_wCurParam = savedW;
    wnd->m_lCurParam = savedL;
    return result;
}
