// The program's message box: modal, with the text, an icon chosen by the
// style value and one button "确定"; or, to ask, a button for each answer.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// The box's styles, by the icon they show. The values are the ones the
// test seam records.
enum class MessageBoxStyle : UINT {
    Plain = 0,          // no icon
    Information = 0x10,
    Error = 0x40,
    Notice = 0x60,      // an information icon too
    Warning = 0x30,     // a question whose answer may lose work
};

// The window class of the box, for whoever needs to find one on screen.
extern const wchar_t kSkinMessageBoxClass[];

// Shows text (lines broken by "\r\n") under caption ("数据工坊" when null
// or empty) and returns when the user dismisses it with the button, Enter,
// Escape, Space or the close box, with the icon of style. While it shows, the
// thread's active window is disabled; it is enabled and activated again
// afterwards. A test seam with a message box set takes the call instead.
// The last two arguments are not used.
void ShowMessageBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style, int, int);

// Asks: shows text as ShowMessageBox does, with one button for each of
// `buttons` side by side, and returns the index of the one chosen (a click,
// Space, or Enter on the focused one). The last button has the focus at
// first and is what Escape and the close box choose: it must be the answer
// that changes nothing. A test seam with a choice box set answers instead;
// a seam without one chooses the last button.
size_t ShowChoiceBox(const wchar_t* caption, const wchar_t* text, MessageBoxStyle style,
                     const std::vector<std::wstring>& buttons);
