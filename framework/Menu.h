// An owned popup menu.
#pragma once

#include <windows.h>

class CMenu {
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu() { DestroyMenu(); }

    bool CreatePopupMenu()
    {
        // A repeated call frees the earlier menu first; its handle would otherwise leak.
        DestroyMenu();
        m_hMenu = ::CreatePopupMenu();
        return m_hMenu != nullptr;
    }
    bool AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text)
    {
        return ::AppendMenuW(m_hMenu, flags, id, text) != FALSE;
    }
    // With TPM_RETURNCMD in the flags the result is the chosen id, 0 for none; without it, only
    // success or failure.
    BOOL TrackPopupMenu(UINT flags, int x, int y, HWND owner) const
    {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner, nullptr);
    }
    void DestroyMenu()
    {
        if (m_hMenu)
            ::DestroyMenu(m_hMenu);
        // Cleared so that the destructor does not destroy the menu a second time.
        m_hMenu = nullptr;
    }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    HMENU m_hMenu = nullptr;
};
