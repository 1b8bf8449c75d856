// The popup menu a test has opened, seen from a timer inside the menu's
// own loop.
#pragma once

#include <windows.h>

// The visible popup menu window ("#32768"), or null while none shows.
inline HWND ShownMenuWindow()
{
    HWND window = FindWindowW(L"#32768", nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

// The menu a popup menu window shows.
inline HMENU MenuOfWindow(HWND window)
{
    return reinterpret_cast<HMENU>(SendMessageW(window, 0x01E1 /* MN_GETHMENU */, 0, 0));
}
