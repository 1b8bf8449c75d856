// A thin bar between two neighbouring panes. While the left button is held
// on it, a two-line marker follows the mouse inside a fixed range; on the
// release the bar moves to the marker and tells its owner how far it moved,
// and the owner moves the panes' edges by that distance.
#pragma once

#include "Controls.h"
#include "Gdi.h"
#include "MessageMap.h"

#include <windows.h>

constexpr int SPLIT_VERTICAL = 1;    // dragged left and right
constexpr int SPLIT_HORIZONTAL = 2;  // dragged up and down
constexpr int SPLIT_EDGE_BOTTOM = 3;
constexpr int SPLIT_EDGE_TOP = 4;
constexpr UINT SPLITN_MOVED = 0x401;

// Sent with WM_NOTIFY to the bar's owner when a drag ends.
struct SplitterNotify {
    NMHDR hdr;  // the bar's window, its control id, SPLITN_MOVED
    int delta;  // pixels across the bar; positive is down or right
};

// The system's resize cursors, shared by every bar; loaded by the first Create.
extern HCURSOR g_hCursorSizeWE;
extern HCURSOR g_hCursorSizeNS;

class CSplitterBar : public CStatic {
public:
    CSplitterBar();
    ~CSplitterBar() override;

    // A 5-pixel bar across the narrow side of rect (parent client
    // coordinates); vertical when rect is narrower than high.
    bool Create(DWORD style, RECT rect, CWnd* parent, UINT id);
    int SetOrientation(int orientation);  // returns the previous one
    void SetRange(int minimum, int maximum);  // parent client coordinates

    // Moves one edge of a pane beside the bar: SPLIT_EDGE_BOTTOM by
    // +distance, SPLIT_EDGE_TOP by -distance.
    static void MoveNeighbourEdge(CWnd* neighbour, int distance, int edge);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    // Draws (or, drawn again, erases) the marker at m_ptDrag; callers pass
    // m_ptDrag's coordinates.
    virtual void DrawDragLine(CDC* dc, int x, int y);
    // Moves the bar so that its centre line lies on point (parent client).
    void MoveBarTo(CPoint point);

public:
    BOOL m_bDragging = FALSE;
    int m_nOrientation = SPLIT_HORIZONTAL;
    POINT m_ptDrag{0, 0};   // screen coordinates; only the one across the bar counts
    int m_nRangeMin = -1;   // parent client coordinates
    int m_nRangeMax = -1;
    int m_nStartPos = 0;    // across the bar at the press, screen coordinates

private:
    static const MessageEntry<CSplitterBar> kMessageMap[];

    bool IsVertical() const { return m_nOrientation == SPLIT_VERTICAL; }
    // The coordinate across the bar of the centre line of rc.
    int CentreLine(const RECT& rc) const;
    // Erases or draws the marker on the whole screen.
    void DrawMarkerOnScreen();
    HWND Owner() const;
};
