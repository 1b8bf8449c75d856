// Keys as the user types them: SendInput puts them into the system's input
// stream, so they reach the focused window through the thread's queue and
// the program's own message loop, not as messages posted to one window.
#pragma once

#include <windows.h>

#include <initializer_list>

// Presses `key` while the modifiers are held (VK_MENU for Alt, VK_SHIFT...),
// then releases all of them. True when the system took every event.
bool TypeKey(WORD key, std::initializer_list<WORD> modifiers = {});

// A key held down: `downs` key-down events in a row, as the keyboard's
// auto-repeat sends them, then one key-up. True when the system took all.
bool HoldKey(WORD key, int downs);

// The mouse as the user moves it: each call is one event in the system's
// input stream (screen coordinates).
bool MoveMouse(POINT screen);
// Presses or releases the left button (or the right one) where the pointer is.
bool MouseButton(bool bDown, bool bRight = false);
// A click, or a double click, at the point, with the modifiers held.
bool ClickAt(POINT screen, int clicks = 1, std::initializer_list<WORD> modifiers = {}, bool bRight = false);
// One turn of the wheel where the pointer is (WHEEL_DELTA a notch, negative
// toward the user).
bool TurnWheel(int delta);
