/*
 * Runs a draggable bar as a static control with its own message map. A press captures the mouse
 * and draws a marker, each move during the drag erases it and draws it again within the range, and
 * the release erases it, moves the bar and tells the owner the distance. These steps share
 * m_ptDrag, which must still hold the drawn position whenever the marker is erased. The bar moves
 * only itself; MoveNeighbourEdge is the helper for resizing the panes.
 */
#include "SplitterBar.h"

#include <windowsx.h>

HCURSOR g_hCursorSizeWE = nullptr;
HCURSOR g_hCursorSizeNS = nullptr;

namespace {

constexpr int kThickness = 5;
constexpr COLORREF kLineColour = RGB(200, 200, 200);
constexpr COLORREF kFillColour = RGB(200, 220, 220);

void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF colour)
{
    // An opaque ExtTextOutW without text fills the rectangle with the background colour, so no
    // brush has to be made.
    COLORREF old = SetBkColor(dc, colour);
    RECT rc{x, y, x + cx, y + cy};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// A one-pixel raised border: the top-right and bottom-left corners take
// the bottom-right colour.
void Draw3dRect(HDC dc, const CRect& rc, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = rc.left, y = rc.top, cx = rc.Width(), cy = rc.Height();
    FillSolid(dc, x, y, cx - 1, 1, topLeft);
    FillSolid(dc, x, y, 1, cy - 1, topLeft);
    FillSolid(dc, x + cx - 1, y, 1, cy, bottomRight);
    FillSolid(dc, x, y + cy - 1, cx, 1, bottomRight);
}

// The signed macros matter during a drag: a captured mouse left of or above the bar has negative
// coordinates, which LOWORD would turn into large positive ones.
CPoint PointFromLParam(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// Window rectangle in the client coordinates of `parent`.
CRect RectInParent(HWND hwnd, HWND parent)
{
    CRect rc;
    ::GetWindowRect(hwnd, &rc);
    // Two points are mapped at once, the top-left and the bottom-right corner.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

}  // namespace

const MessageEntry<CSplitterBar> CSplitterBar::kMessageMap[] = {
    {WM_PAINT, 0, 0, 0, [](CSplitterBar& s, WPARAM, LPARAM) -> LRESULT {
         s.OnPaint();
         return 0;
     }},
    {WM_MOUSEMOVE, 0, 0, 0, [](CSplitterBar& s, WPARAM w, LPARAM l) -> LRESULT {
         s.OnMouseMove(static_cast<UINT>(w), PointFromLParam(l));
         return 0;
     }},
    {WM_SETCURSOR, 0, 0, 0, [](CSplitterBar& s, WPARAM w, LPARAM l) -> LRESULT {
         return s.OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(l), HIWORD(l));
     }},
    {WM_LBUTTONDOWN, 0, 0, 0, [](CSplitterBar& s, WPARAM w, LPARAM l) -> LRESULT {
         s.OnLButtonDown(static_cast<UINT>(w), PointFromLParam(l));
         return 0;
     }},
    {WM_LBUTTONUP, 0, 0, 0, [](CSplitterBar& s, WPARAM w, LPARAM l) -> LRESULT {
         s.OnLButtonUp(static_cast<UINT>(w), PointFromLParam(l));
         return 0;
     }},
};

CSplitterBar::CSplitterBar() = default;

CSplitterBar::~CSplitterBar() = default;

LRESULT CSplitterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    if (DispatchMessageMap(*this, kMessageMap, message, wParam, lParam, result))
        return result;
    return CStatic::WindowProc(message, wParam, lParam);
}

bool CSplitterBar::Create(DWORD style, RECT rect, CWnd* parent, UINT id)
{
    CRect rc(rect);
    // A static control gets mouse input only with SS_NOTIFY.
    style |= SS_NOTIFY;
    // A square rect counts as horizontal. A rect 780 wide and 4 high is horizontal too, and
    // becomes 5 pixels high.
    m_nOrientation = rc.Width() < rc.Height() ? SPLIT_VERTICAL : SPLIT_HORIZONTAL;
    if (IsVertical())
        rc.right = rc.left + kThickness;
    else
        rc.bottom = rc.top + kThickness;
    bool created = CStatic::Create(L"", style, rc, parent, id);
    if (!g_hCursorSizeWE || !g_hCursorSizeNS) {
        g_hCursorSizeWE = LoadCursorW(nullptr, IDC_SIZEWE);
        g_hCursorSizeNS = LoadCursorW(nullptr, IDC_SIZENS);
    }
    // The marker cannot move until the owner gives a range.
    m_nRangeMin = m_nRangeMax = CentreLine(GetWindowRect());
    return created;
}

int CSplitterBar::SetOrientation(int orientation)
{
    // Only the field changes; the bar keeps its present rectangle.
    int previous = m_nOrientation;
    m_nOrientation = orientation;
    return previous;
}

void CSplitterBar::SetRange(int minimum, int maximum)
{
    // The limits are stored unchecked, so minimum must not exceed maximum. A drag under way meets
    // new limits at its next move.
    m_nRangeMin = minimum;
    m_nRangeMax = maximum;
}

int CSplitterBar::CentreLine(const RECT& rc) const
{
    // The half is rounded down: a bar from 300 to 305 has its centre line at 302.
    return IsVertical() ? rc.left + (rc.right - rc.left) / 2 : rc.top + (rc.bottom - rc.top) / 2;
}

HWND CSplitterBar::Owner() const
{
    // A child window has no GW_OWNER window, so a bar created as a child reports to its parent.
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    return owner ? owner : GetParent(m_hWnd);
}

void CSplitterBar::DrawMarkerOnScreen()
{
    CWindowDC screen(nullptr);
    DrawDragLine(&screen, m_ptDrag.x, m_ptDrag.y);
}

void CSplitterBar::OnPaint()
{
    CPaintDC dc(m_hWnd);
    HDC hdc = dc.GetSafeHdc();
    CRect rc = GetClientRect();
    Draw3dRect(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // The fill starts one pixel inside, so that it does not cover the raised border.
    InflateRect(&rc, -1, -1);
    CPen pen(CreatePen(PS_SOLID, 1, kLineColour));
    CBrush brush(CreateSolidBrush(kFillColour));
    CSelectObject usePen(hdc, pen.GetSafeHandle());
    CSelectObject useBrush(hdc, brush.GetSafeHandle());
    Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
}

BOOL CSplitterBar::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    if (hitTest != HTCLIENT)
        return static_cast<BOOL>(Default());
    SetCursor(IsVertical() ? g_hCursorSizeWE : g_hCursorSizeNS);
    return FALSE;
}

void CSplitterBar::OnLButtonDown(UINT, CPoint)
{
    Default();
    m_bDragging = TRUE;
    // Capture keeps the moves and the release coming here after the mouse has left the thin bar.
    SetCapture(m_hWnd);
    // The marker starts on the centre line, wherever the bar was pressed.
    int centre = CentreLine(GetWindowRect());
    // Only the coordinate across the bar is set; the other may be left from an earlier drag, and
    // drawing does not read it.
    if (IsVertical())
        m_ptDrag.x = centre;
    else
        m_ptDrag.y = centre;
    m_nStartPos = centre;
    DrawMarkerOnScreen();
}

void CSplitterBar::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging) {
        // Erases the marker at the old position. This must come before m_ptDrag changes, or the
        // old lines would stay on the screen.
        DrawMarkerOnScreen();
        HWND parent = GetParent(m_hWnd);
        ClientToScreen(m_hWnd, &point);
        // A null parent maps to and from the screen: the point stays as it is.
        MapWindowPoints(nullptr, parent, &point, 1);
        // Both coordinates are clamped, though only the one across the bar counts. With a range of
        // 90 to 490, 600 becomes 490 and 40 becomes 90.
        if (point.x < m_nRangeMin)
            point.x = m_nRangeMin;
        if (point.y < m_nRangeMin)
            point.y = m_nRangeMin;
        if (point.x > m_nRangeMax)
            point.x = m_nRangeMax;
        if (point.y > m_nRangeMax)
            point.y = m_nRangeMax;
        // Back to screen coordinates, in which m_ptDrag is kept and the marker drawn.
        MapWindowPoints(parent, nullptr, &point, 1);
        m_ptDrag = point;
        DrawMarkerOnScreen();
    }
    Default();
}

void CSplitterBar::OnLButtonUp(UINT, CPoint)
{
    if (m_bDragging) {
        // Erased before the bar moves: once the pixels beneath have been repainted, a second
        // not-xor would leave lines instead of removing them.
        DrawMarkerOnScreen();
        m_bDragging = FALSE;
        HWND owner = Owner();
        if (owner && IsWindow(owner)) {
            CPoint pt(m_ptDrag.x, m_ptDrag.y);
            ScreenToClient(owner, &pt);
            MoveBarTo(pt);
            SplitterNotify notify{};
            notify.hdr.hwndFrom = m_hWnd;
            notify.hdr.idFrom = static_cast<UINT>(GetDlgCtrlID(m_hWnd));
            notify.hdr.code = SPLITN_MOVED;
            // Both values are screen coordinates: a centre line at 300 on the press and a marker
            // at 340 on the release give 40.
            notify.delta = (IsVertical() ? m_ptDrag.x : m_ptDrag.y) - m_nStartPos;
            // The bar already stands at its new place here. SendMessageW returns only after the
            // owner has handled the message, so notify may live on the stack.
            SendMessageW(owner, WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        }
    }
    Default();
    ReleaseCapture();
}

void CSplitterBar::MoveBarTo(CPoint point)
{
    HWND parent = GetParent(m_hWnd);
    if (!parent || !IsWindow(parent))
        return;
    CRect rc = RectInParent(m_hWnd, parent);
    // For a bar from 300 to 305 and a point at 342, the shift is 342 - 302 = 40, which puts it at
    // 340 to 345.
    if (IsVertical())
        OffsetRect(&rc, point.x - (rc.left + rc.right) / 2, 0);
    else
        OffsetRect(&rc, 0, point.y - (rc.top + rc.bottom) / 2);
    MoveWindow(m_hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

// The passed coordinates are ignored: the place comes from m_ptDrag and the length from the bar's
// window rectangle, so neither may change between drawing and erasing.
void CSplitterBar::DrawDragLine(CDC* dc, int, int)
{
    HDC hdc = dc->GetSafeHdc();
    int oldRop = SetROP2(hdc, R2_NOTXORPEN);
    CRect rc = GetWindowRect();
    {
        CPen pen(CreatePen(PS_SOLID, 1, kLineColour));
        CSelectObject usePen(hdc, pen.GetSafeHandle());
        // Not-xor: the same two lines drawn again put every pixel back.
        for (int offset : {-1, 1}) {
            // With m_ptDrag at 300 the lines lie at 299 and 301, leaving the centre line itself
            // untouched.
            if (IsVertical()) {
                MoveToEx(hdc, m_ptDrag.x + offset, rc.top, nullptr);
                LineTo(hdc, m_ptDrag.x + offset, rc.bottom);
            } else {
                MoveToEx(hdc, rc.left, m_ptDrag.y + offset, nullptr);
                LineTo(hdc, rc.right, m_ptDrag.y + offset);
            }
        }
    }
    SetROP2(hdc, oldRop);
}

void CSplitterBar::MoveNeighbourEdge(CWnd* neighbour, int distance, int edge)
{
    if (!neighbour)
        return;
    HWND parent = GetParent(neighbour->m_hWnd);
    if (!parent || !IsWindow(parent))
        return;
    CRect rc = RectInParent(neighbour->m_hWnd, parent);
    // The signs differ: a distance of 40 moves a bottom edge down by 40 but a top edge up by 40.
    // To follow a bar that went down by 40, the pane below needs -40.
    if (edge == SPLIT_EDGE_BOTTOM)
        rc.bottom += distance;
    else if (edge == SPLIT_EDGE_TOP)
        rc.top -= distance;
    MoveWindow(neighbour->m_hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}
