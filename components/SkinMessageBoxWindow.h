// The window of one message box: its class, its children and its layout.
// ShowMessageBox runs it.
#pragma once

#include "SkinMessageBox.h"

#include <windows.h>

#include <string>
#include <vector>

// What the box's window procedure shares with the loop that runs it.
struct MessageBoxState {
    bool dismissed = false;
    size_t choice = 0;             // the index of the button chosen
    std::vector<HWND> buttons;     // in the order of their texts
    HWND button = nullptr;         // the one focused at first: the last
    int bandTop = 0;  // where the button's band begins, in client pixels
};

// The box, hidden, centred on owner (on the screen's work area when null),
// with its children in font and a button for each text (at least one). Null
// when it cannot be made.
HWND CreateMessageBoxWindow(HWND owner, const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
                            const std::vector<std::wstring>& buttonTexts, HFONT font, MessageBoxState& state);
