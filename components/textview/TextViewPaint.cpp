// Drawing the lines in view, and only those: each line is measured with the
// font when it is drawn, and its characters are placed at the widths the
// hit-testing uses, so that a click lands where the text shows.
#include "Gdi.h"
#include "TextViewWindow.h"

#include <algorithm>

void TextViewWindow::Paint(HDC dc, const RECT& update)
{
    // The parent chooses the colours as it does for a read-only edit.
    HWND parent = GetParent(m_hWnd);
    auto background = reinterpret_cast<HBRUSH>(
        parent ? SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd))
               : 0);
    if (!background) {
        background = GetSysColorBrush(COLOR_3DFACE);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    const COLORREF textColour = GetTextColor(dc);
    FillRect(dc, &update, background);
    CSelectObject font(dc, m_font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const long long firstRow = std::max<long long>((update.top - kTop) / m_lineHeight, 0);
    const long long lastRow = (update.bottom - kTop + m_lineHeight - 1) / m_lineHeight;
    for (long long row = firstRow; row <= lastRow; ++row) {
        const size_t line = m_firstLine + static_cast<size_t>(row);
        if (line >= m_text.LineCount())
            break;
        PaintLine(dc, line, static_cast<int>(kTop + row * m_lineHeight), update, background, textColour);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, textColour);
}

void TextViewWindow::PaintLine(HDC dc, size_t line, int y, const RECT& update, HBRUSH, COLORREF textColour)
{
    const std::u16string_view text = m_text.Line(line);
    if (text.empty())
        return;
    LineBoundaries(text, m_widths, m_tabPixels, m_xs);
    const int left = kLeft - m_xScroll;
    // The characters that reach into the part to draw.
    const auto from = static_cast<size_t>(
        std::upper_bound(m_xs.begin() + 1, m_xs.end(), update.left - left) - (m_xs.begin() + 1));
    const auto to = static_cast<size_t>(std::lower_bound(m_xs.begin(), m_xs.end() - 1, update.right - left) - m_xs.begin());
    if (from >= to)
        return;
    // The selected columns of this line, shown while the view has the focus.
    const size_t start = m_text.LineStart(line);
    size_t selFrom = 0, selTo = 0;
    if (m_bFocused && !m_sel.Empty() && m_sel.End() > start && m_sel.Start() <= start + text.size()) {
        selFrom = std::max(m_sel.Start(), start) - start;
        selTo = std::min(m_sel.End(), start + text.size()) - start;
    }
    std::vector<INT> dx;
    size_t at = from;
    while (at < to) {
        // A run: characters of one kind (selected or not), no tab among them.
        const bool bSelected = at >= selFrom && at < selTo;
        size_t end = at;
        while (end < to && (end >= selFrom && end < selTo) == bSelected && text[end] != u'\t')
            ++end;
        if (end == at)
            end = at + 1;  // a tab alone: nothing to draw but its selection
        if (bSelected) {
            RECT band{left + m_xs[at], y, left + m_xs[end], y + m_lineHeight};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, textColour);
        }
        if (text[at] != u'\t') {
            dx.resize(end - at);
            for (size_t i = at; i < end; ++i)
                dx[i - at] = m_xs[i + 1] - m_xs[i];
            ExtTextOutW(dc, left + m_xs[at], y, 0, nullptr, reinterpret_cast<const wchar_t*>(text.data() + at),
                        static_cast<UINT>(end - at), dx.data());
        }
        at = end;
    }
}
