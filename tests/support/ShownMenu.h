// The popup menu a test has opened, seen from a timer inside the menu's
// own loop.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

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

// Reads the next popup menu that shows, from a thread timer that the menu's
// own modal loop dispatches (the click or key that opens it returns only
// once it has closed): `visit` gets its window and menu and returns the keys
// then posted to it (VK_ESCAPE dismisses it). One at a time; if no menu
// showed, the timer ends with the object.
class NextShownMenu {
public:
    using Visit = std::function<std::vector<WPARAM>(HWND window, HMENU menu)>;

    explicit NextShownMenu(Visit visit) : m_visit(std::move(visit))
    {
        current() = this;
        m_timer = SetTimer(nullptr, 0, 30, &NextShownMenu::onTimer);
    }
    ~NextShownMenu()
    {
        if (m_timer)
            KillTimer(nullptr, m_timer);
        current() = nullptr;
    }
    NextShownMenu(const NextShownMenu&) = delete;
    NextShownMenu& operator=(const NextShownMenu&) = delete;

    bool visited() const { return m_timer == 0; }

private:
    // A timer procedure has no context of its own.
    static NextShownMenu*& current()
    {
        static NextShownMenu* visit = nullptr;
        return visit;
    }
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        NextShownMenu* self = current();
        HWND window = ShownMenuWindow();
        if (!self || !window)
            return;
        KillTimer(nullptr, id);
        self->m_timer = 0;
        for (WPARAM key : self->m_visit(window, MenuOfWindow(window)))
            PostMessageW(window, WM_KEYDOWN, key, 0);
    }

    Visit m_visit;
    UINT_PTR m_timer = 0;
};
