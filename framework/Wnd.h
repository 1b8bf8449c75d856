// A window object: a thin holder of an HWND whose messages it receives by
// subclassing. The holder does not own the window unless it created it;
// the dialog manager destroys child controls with their dialog.
#pragma once

#include "Geometry.h"
#include "Text.h"

#include <windows.h>

// The fatal report's code for a C++ exception that reached a window
// procedure or a hook (ReportUncaughtException).
constexpr DWORD kUncaughtExceptionCode = 0xE0414D31;

// Replaces a window's procedure with the pointer-sized call (whole in a
// 64-bit build too); returns the one it had, null when it was not replaced.
inline WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    HWND m_hWnd = nullptr;

    // Routes the window's messages through WindowProc; false if the window
    // is already held by another object.
    bool SubclassWindow(HWND hwnd);
    // Gives the window its own procedure back and forgets it.
    void UnsubclassWindow();

    // The whole text of the window.
    CString GetWindowText() const;
    void SetWindowText(const CString& text) const;
    CRect GetClientRect() const;
    CRect GetWindowRect() const;  // screen coordinates

    // The object holding hwnd, if any.
    static CWnd* FromHandle(HWND hwnd);

    // One message: the object's own handling. The base answers child
    // notifications reflected to the control (owner drawing) and otherwise
    // runs the default handling.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window would do without this object.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Owner drawing of this control, reflected from its parent's WM_DRAWITEM;
    // false leaves the item to the parent.
    virtual bool DrawItem(const DRAWITEMSTRUCT& item);

protected:
    // Called once the object holds its window (a control may set styles).
    virtual void PreSubclassWindow();
    // The default handling of the message being processed now.
    LRESULT Default();

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC m_pfnSuper = nullptr;
    UINT m_nCurMsg = 0;
    WPARAM m_wCurParam = 0;
    LPARAM m_lCurParam = 0;
};
