/*
 * Finds the main window by walking the top-level windows and testing class, property and title in
 * turn. The message is registered by name, so every copy gets the same number.
 */
#include "MainWindowMarker.h"

namespace {

BOOL CALLBACK StopAtToolWindow(HWND hwnd, LPARAM found)
{
    if (!IsToolMainWindow(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    // FALSE ends the enumeration at the first match.
    return FALSE;
}

}  // namespace

UINT BringForwardMessage()
{
    static const UINT message = RegisterWindowMessageW(L"ZEP_TORAcctMgr.BringForward");
    return message;
}

bool IsToolMainWindow(HWND hwnd)
{
    wchar_t name[16] = {};
    if (GetClassNameW(hwnd, name, 16) == 0 || lstrcmpW(name, L"#32770") != 0)
        return false;
    if (!GetPropW(hwnd, kMainWindowMarker))
        return false;
    // A longer title is cut to 15 characters and still differs.
    wchar_t title[16] = {};
    GetWindowTextW(hwnd, title, 16);
    return lstrcmpW(title, kMainWindowTitle) == 0;
}

HWND FindToolMainWindow()
{
    HWND found = nullptr;
    EnumWindows(&StopAtToolWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
