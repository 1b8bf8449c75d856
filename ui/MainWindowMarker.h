// How a second copy of the program knows the running copy's main window:
// not by its title alone, which the tool's message boxes and any folder
// window named 数据工坊 share, but by its dialog class and a property that
// only the main window carries. The running copy brings itself forward when
// asked: Windows lets only the foreground process hand the foreground on.
#pragma once

#include <windows.h>

inline constexpr wchar_t kMainWindowTitle[] = L"数据工坊";
inline constexpr wchar_t kMainWindowMarker[] = L"ZEP_TORAcctMgr.MainWindow";

// The registered message that asks the main window to come to the front.
UINT BringForwardMessage();

// A dialog-class top-level window with the marker and the title.
bool IsToolMainWindow(HWND hwnd);

// The first such window on this desktop, or null.
HWND FindToolMainWindow();
