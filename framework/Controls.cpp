/*
 * Creates a static control window and attaches it to its C++ object.
 */
#include "Controls.h"

#include "WinApp.h"

bool CStatic::Create(const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    HWND hwnd = CreateWindowExW(0, L"STATIC", text, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top,
                                parent ? parent->m_hWnd : nullptr,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                AfxGetInstanceHandle(), nullptr);
    // When creation fails the handle is null, and nothing is subclassed.
    return hwnd && SubclassWindow(hwnd);
}
