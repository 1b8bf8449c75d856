// The standard controls the dialog binds: thin holders of their windows.
#pragma once

#include "Wnd.h"

class CEdit : public CWnd {
public:
    // 0 lifts the limit (the system's default is 30,000 characters).
    void SetLimitText(UINT nMax) const { SendMessageW(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
    void SetFont(HFONT font, bool redraw = true) const
    {
        SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
    }
};

class CButton : public CWnd {};

class CStatic : public CWnd {
public:
    // Creates a static control child of parent and subclasses it.
    bool Create(const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
};
