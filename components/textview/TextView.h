// A read-only text view of our own for results of any size: it keeps the
// text once with an index of its lines and draws only the lines in view,
// where the system's edit control lays out its whole text on every change.
// It answers the messages of a read-only multi-line edit that callers use
// (WM_GETTEXT, WM_SETTEXT, WM_SETFONT, EM_GETSEL, EM_SETSEL, EM_REPLACESEL,
// EM_GETLINECOUNT, EM_GETFIRSTVISIBLELINE, EM_LINESCROLL, EM_SCROLLCARET,
// EM_POSFROMCHAR, EM_CHARFROMPOS, EM_LINEINDEX, EM_LINEFROMCHAR,
// EM_LINELENGTH, EM_SETLIMITTEXT, EM_GETLIMITTEXT, WM_COPY), and looks like
// one: its parent's WM_CTLCOLORSTATIC colours, the edit's margins and tab
// stops.
#pragma once

#include "Wnd.h"

#include <string_view>

// The window class, as a dialog template names it.
inline constexpr wchar_t kTextViewClass[] = L"AcctTextView";

// Adds text at the end: wParam the number of UTF-16 units, lParam the text.
// The caret and the view follow the end where they were at the end (and
// nothing was selected); otherwise they stay. Returns TRUE.
inline constexpr UINT kTextViewAppend = WM_USER + 0x200;

// Registers the class for the program's module; true once it is there.
bool RegisterTextViewClass();

// The holder the dialog binds to the view.
class CTextView : public CWnd {
public:
    void SetFont(HFONT font, bool redraw = true) const
    {
        SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
    // 0 lifts the limit, as for an edit control (the view keeps any text).
    void SetLimitText(UINT nMax) const { SendMessageW(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
    void Append(std::u16string_view text) const
    {
        SendMessageW(m_hWnd, kTextViewAppend, text.size(), reinterpret_cast<LPARAM>(text.data()));
    }
};
