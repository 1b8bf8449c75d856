// The text view's state and its steps, shared by its window procedure and
// its painting.
#pragma once

#include "TextCaret.h"
#include "TextLayout.h"
#include "TextLines.h"

#include <windows.h>

#include <string>
#include <vector>

// What the scroll bars were last given.
struct ScrollBarState {
    int lastLine = -1;
    UINT pageLines = 0;
    int firstLine = 0;
    int width = 0;
    UINT pageWidth = 0;
    int xScroll = 0;
    bool operator==(const ScrollBarState& o) const
    {
        return lastLine == o.lastLine && pageLines == o.pageLines && firstLine == o.firstLine && width == o.width &&
               pageWidth == o.pageWidth && xScroll == o.xScroll;
    }
};

class TextViewWindow {
public:
    explicit TextViewWindow(HWND hwnd);

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc, const RECT& update);

private:
    // Where the text starts inside the client area: the edit control's
    // format rectangle with its font's margins.
    static constexpr int kLeft = 2;
    static constexpr int kTop = 1;
    static constexpr int kRight = 2;
    static constexpr UINT_PTR kAutoScrollTimer = 1;

    void SetFont(HFONT font, bool bRedraw);
    void SetText(std::u16string_view text);
    void Append(std::u16string_view text);
    void Replace(std::u16string_view text);
    LRESULT GetText(WPARAM size, wchar_t* buffer) const;

    // Geometry.
    size_t PageLines() const;
    int TextWidth() const;  // the client width the text may use
    int XOf(size_t line, size_t column);
    size_t ColumnAt(size_t line, int x);
    size_t OffsetAt(POINT pt);
    POINT PointOf(size_t offset);
    void MeasureFrom(size_t line);
    LineGeometry Geometry();

    // Moving and scrolling.
    void Select(size_t anchor, size_t caret);
    void MoveCaret(size_t caret, bool bExtend);
    void ScrollTo(size_t firstLine, int xScroll);
    void ShowCaretInView();
    void UpdateScrollBars();
    void SetScrollBar(int bar, int last, UINT page, int pos);
    void PlaceCaret();
    void OnScroll(int bar, WPARAM wParam);
    void OnWheel(int delta);
    bool OnKey(WPARAM key);
    void OnMouse(UINT message, WPARAM wParam, POINT pt);
    void OnAutoScroll();
    void OnContextMenu(POINT screen);
    void Copy();
    void InvalidateLines(size_t from, size_t to);
    void InvalidateSelection(const TextSelection& before);

    // Painting one line at y.
    void PaintLine(HDC dc, size_t line, int y, const RECT& update, HBRUSH background, COLORREF textColour);

    HWND m_hWnd;
    TextLines m_text;
    TextSelection m_sel;
    HFONT m_font = nullptr;
    int m_lineHeight = 13;
    int m_tabPixels = 48;
    int m_avgWidth = 6;
    CharWidths m_widths;
    std::vector<int> m_xs;  // one line's boundaries, reused
    size_t m_firstLine = 0;
    int m_xScroll = 0;
    int m_maxWidth = 0;        // the widest line measured
    size_t m_measuredLine = 0;  // lines before this one are in m_maxWidth (the last one may grow)
    int m_goalX = -1;           // the x that Up and Down keep
    int m_wheelRest = 0;
    UINT m_limit = 30000;
    ScrollBarState m_bars;
    bool m_bFocused = false;
    bool m_bDragging = false;
    bool m_bCaretMade = false;
};
