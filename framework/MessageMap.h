// Message maps as small tables: one entry per handled message, command or
// command range, each with a captureless adapter that calls the handler.
#pragma once

#include <windows.h>

#include <cstddef>

template <class T>
struct MessageEntry {
    UINT message;   // WM_...
    UINT code;      // WM_COMMAND: notification code (BN_CLICKED, or 0 for menus)
    UINT idFirst;   // WM_COMMAND: first control or command id; 0 for other messages
    UINT idLast;    // WM_COMMAND: last id of the range
    LRESULT (*handler)(T& self, WPARAM wParam, LPARAM lParam);
};

// Finds the entry for the message and runs it; false when none matches.
template <class T, size_t N>
bool DispatchMessageMap(T& self, const MessageEntry<T> (&map)[N], UINT message, WPARAM wParam,
                        LPARAM lParam, LRESULT& result)
{
    for (const MessageEntry<T>& e : map) {
        if (e.message != message)
            continue;
        if (message == WM_COMMAND) {
            UINT id = LOWORD(wParam);
            if (HIWORD(wParam) != e.code || id < e.idFirst || id > e.idLast)
                continue;
        }
        result = e.handler(self, wParam, lParam);
        return true;
    }
    return false;
}
