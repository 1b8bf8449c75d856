// The window of one message box: its class, its children and its layout.
// ShowMessageBox runs it.
#pragma once

#include "SkinMessageBox.h"

#include <windows.h>

// What the box's window procedure shares with the loop that runs it.
struct MessageBoxState {
    bool dismissed = false;
    HWND button = nullptr;
    int bandTop = 0;  // where the button's band begins, in client pixels
};

// The box, hidden, centred on owner (on the screen's work area when null),
// with its children in font. Null when it cannot be made.
HWND CreateMessageBoxWindow(HWND owner, const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
                            HFONT font, MessageBoxState& state);
