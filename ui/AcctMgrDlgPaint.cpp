// Painting the main window: background, title and shape from one
// off-screen picture, copied to the screen at once.
#include "AcctMgrDlg.h"
#include "SkinMetrics.h"

namespace {
// Pixels of this colour are cut out of the window's shape, so nothing that must stay visible may
// be drawn in it.
const COLORREF kKeyColour = RGB(skin::kKeyRed, skin::kKeyGreen, skin::kKeyBlue);
const CRect kBackgroundMargins(skin::kGridLeft, skin::kGridTop, skin::kGridRight, skin::kGridBottom);
}  // namespace

void CAcctMgrDlg::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client = GetClientRect();
    CMemoryDC mem(dc.m_hDC);
    CBitmap picture;
    // Without an off-screen picture nothing is drawn, and the window keeps the shape it had.
    if (!mem.m_hDC || !picture.CreateCompatibleBitmap(dc.m_hDC, client.Width(), client.Height()))
        return;
    CSelectObject selectPicture(mem.m_hDC, picture.GetSafeHandle());

    // White goes under the skin, so a window without a bitmap still gets a plain background.
    CBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    FillRect(mem.m_hDC, &client, white.GetSafeHandle());
    if (m_hBkBitmap)
        m_wts.Draw9grid(m_hBkBitmap, mem.m_hDC, client, kBackgroundMargins, 0);
    DrawTitle(mem.m_hDC, client);
    // The shape follows the composed picture: key-coloured pixels are cut.
    m_wts.ChangeWindowRgn(m_hWnd, &mem, kKeyColour, 0);
    BitBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), mem.m_hDC, 0, 0, SRCCOPY);
}

void CAcctMgrDlg::DrawTitle(HDC dc, const CRect& client) const
{
    CString title = GetWindowText();
    if (title.empty())
        return;
    // Leaves 60 pixels free on the right: in a client width of 800 the title's rectangle ends at
    // 740.
    CRect rc(32, 7, client.right - 60, skin::kTitleBandBottom);
    CFont font;
    font.CreatePointFont(100, L"宋体", dc);
    CSelectObject selectFont(dc, font.GetSafeHandle());
    SetTextColor(dc, RGB(40, 50, 100));
    // Transparent, so that the skin shows between the strokes instead of a box in the background
    // colour.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &rc, DT_VCENTER | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
}
