// The program's message box: modal, with the text, an icon chosen by the
// style value and one button "确定".
#pragma once

#include <windows.h>

// The window class of the box, for whoever needs to find one on screen.
extern const wchar_t kSkinMessageBoxClass[];

// Shows text (lines broken by "\r\n") under caption ("数据工坊" when null
// or empty) and returns when the user dismisses it with the button, Enter,
// Escape, Space or the close box. Style values: 0x40 an error icon, 0x10
// and 0x60 an information icon, anything else none. While it shows, the
// thread's active window is disabled; it is enabled and activated again
// afterwards. A test seam with a message box set takes the call instead.
// The last two arguments are not used.
void ShowMessageBox(const wchar_t* caption, const wchar_t* text, UINT style, int, int);
