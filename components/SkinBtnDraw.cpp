// How a skin button looks: its state image, or the flat look of buttons
// without images (the menu buttons, the status line), then the caption and
// the focus, all composed off-screen and copied in one go.
#include "SkinBtn.h"

namespace {

constexpr COLORREF kKeyColour = RGB(255, 0, 255);
constexpr COLORREF kQuietFill = RGB(245, 247, 250);
constexpr COLORREF kOverFill = RGB(225, 235, 250);
constexpr COLORREF kOverBorder = RGB(110, 145, 205);
constexpr COLORREF kDownFill = RGB(195, 213, 240);
constexpr COLORREF kDownBorder = RGB(70, 105, 170);
constexpr COLORREF kCaptionColour = RGB(30, 40, 70);
constexpr int kLeftInset = 6;
constexpr int kFocusInset = 3;

void FillWith(HDC dc, const CRect& rc, COLORREF colour)
{
    CBrush brush(CreateSolidBrush(colour));
    FillRect(dc, &rc, brush.GetSafeHandle());
}

void FrameWith(HDC dc, const CRect& rc, COLORREF colour)
{
    CBrush brush(CreateSolidBrush(colour));
    FrameRect(dc, &rc, brush.GetSafeHandle());
}

}  // namespace

bool CSkinBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    const CRect target(item.rcItem);
    if (target.Width() <= 0 || target.Height() <= 0)
        return true;
    CMemoryDC mem(item.hDC);
    CBitmap canvas;
    if (!mem.m_hDC || !canvas.CreateCompatibleBitmap(item.hDC, target.Width(), target.Height()))
        return true;  // nothing to draw with: this paint is left undone
    CSelectObject selected(mem.m_hDC, canvas.GetSafeHandle());
    const CRect rc(0, 0, target.Width(), target.Height());
    const Look look = LookOf(item.itemState);
    if (HBITMAP image = ImageFor(look))
        DrawImage(mem.m_hDC, rc, image);
    else
        DrawFlat(mem.m_hDC, rc, look);
    DrawCaption(mem.m_hDC, rc, look);
    if (item.itemState & ODS_FOCUS) {
        CRect focus(rc.left + kFocusInset, rc.top + kFocusInset, rc.right - kFocusInset,
                    rc.bottom - kFocusInset);
        if (focus.Width() > 0 && focus.Height() > 0)
            DrawFocusRect(mem.m_hDC, &focus);
    }
    BitBlt(item.hDC, target.left, target.top, target.Width(), target.Height(), mem.m_hDC, 0, 0, SRCCOPY);
    return true;
}

// The image, stretched over the button, its key-coloured pixels showing the
// background the parent gives buttons (WM_CTLCOLORBTN), as any button's
// background comes from there.
void CSkinBtn::DrawImage(HDC dc, const CRect& rc, HBITMAP image) const
{
    HWND parent = GetParent(m_hWnd);
    auto brush =
        parent ? reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(m_hWnd)))
               : nullptr;
    FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    BITMAP info{};
    if (!GetObjectW(image, sizeof info, &info))
        return;
    CMemoryDC source(dc);
    CSelectObject selected(source.m_hDC, image);
    TransparentBlt(dc, rc.left, rc.top, rc.Width(), rc.Height(), source.m_hDC, 0, 0, info.bmWidth,
                   info.bmHeight, kKeyColour);
}

void CSkinBtn::DrawFlat(HDC dc, const CRect& rc, Look look) const
{
    switch (look) {
    case kOver:
        FillWith(dc, rc, kOverFill);
        FrameWith(dc, rc, kOverBorder);
        break;
    case kDown:
        FillWith(dc, rc, kDownFill);
        FrameWith(dc, rc, kDownBorder);
        break;
    default:
        FillWith(dc, rc, kQuietFill);
        break;
    }
}

void CSkinBtn::DrawCaption(HDC dc, CRect rc, Look look) const
{
    CString text = GetWindowText();
    if (text.empty())
        return;
    auto font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    CSelectObject selected(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look == kDisabled ? GetSysColor(COLOR_GRAYTEXT) : kCaptionColour);
    if (look == kDown)
        OffsetRect(&rc, 1, 1);  // the caption sinks with the button
    // A caption holding a path (the status line's) loses the middle of the
    // path when it does not fit, so that the file name stays in view; the
    // window text stays whole.
    const bool hasPath = text.find(L'\\') != CString::npos;
    UINT format = DT_SINGLELINE | DT_VCENTER | (hasPath ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS);
    if (m_bNoPrefix)
        format |= DT_NOPREFIX;
    if (m_bAlignLeft)
        rc.left += kLeftInset;
    else
        format |= DT_CENTER;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
}
