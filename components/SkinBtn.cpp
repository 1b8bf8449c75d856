#include "SkinBtn.h"

#include "HollinWTS.h"

CSkinBtn::~CSkinBtn()
{
    // The window lets go of this object before its bitmaps are deleted.
    UnsubclassWindow();
}

void CSkinBtn::SetImage(CString normal, CString over, CString down, CString fourth, int)
{
    CHollinWTS wts;
    const CString* paths[kLooks] = {&normal, &over, &down, &fourth};
    for (int i = 0; i < kLooks; ++i)
        m_bmpLooks[i].Attach(wts.LoadImageFile(paths[i]->c_str()));
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinBtn::SetAlignLeft(int alignLeft)
{
    m_bAlignLeft = alignLeft != 0;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinBtn::SetNoPrefix(bool noPrefix)
{
    m_bNoPrefix = noPrefix;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinBtn::PreSubclassWindow()
{
    // Owner-drawn in place of whatever kind of push button the template made.
    LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CSkinBtn::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove();
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_ERASEBKGND:
        return TRUE;  // DrawItem covers every pixel: erasing first would flicker
    case BM_SETIMAGE:
        return 0;  // the button draws its own images; a system one would never show
    case BM_SETSTYLE:
        // The dialog manager's default-button styling must not undo owner drawing.
        return CButton::WindowProc(message, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW,
                                   lParam);
    case WM_ENABLE:
        m_bHover = false;  // a disabled button hears no WM_MOUSELEAVE
        [[fallthrough]];
    case WM_SETTEXT: {
        LRESULT result = CButton::WindowProc(message, wParam, lParam);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CSkinBtn::OnMouseMove()
{
    if (m_bHover)
        return;
    m_bHover = true;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&track);
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CSkinBtn::OnMouseLeave()
{
    if (!m_bHover)
        return;
    m_bHover = false;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

CSkinBtn::Look CSkinBtn::LookOf(UINT itemState) const
{
    if (itemState & ODS_DISABLED)
        return kDisabled;
    if (itemState & ODS_SELECTED)
        return kDown;
    return m_bHover ? kOver : kNormal;
}

HBITMAP CSkinBtn::ImageFor(Look look) const
{
    HBITMAP normal = m_bmpLooks[kNormal].GetSafeHandle();
    HBITMAP image = m_bmpLooks[look].GetSafeHandle();
    return normal && image ? image : normal;
}
