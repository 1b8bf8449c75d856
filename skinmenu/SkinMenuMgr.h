// The process-wide menu skin manager.
//
// For now it holds the menu images and records when a command menu is
// tracked (between EnableSkin(TRUE) and EnableSkin(FALSE)); it does not yet
// change how menus look: the system draws them.
#pragma once

#include <windows.h>

class CSkinMenuMgr {
public:
    // Created on first use; lives until the process ends.
    static CSkinMenuMgr* GetInstance();

    void SetImages(HBITMAP background, HBITMAP selected, HBITMAP separator, HBITMAP arrow);
    void EnableSkin(BOOL bEnable, HMENU hMenu, HWND hOwner);

    // Images as handed over (owned by the skin image cache).
    HBITMAP m_hBkImage = nullptr;
    HBITMAP m_hSelImage = nullptr;
    HBITMAP m_hSepImage = nullptr;
    HBITMAP m_hArrowImage = nullptr;

    // The bracket: true while a command menu is tracked; the menu and owner
    // given to the last EnableSkin(TRUE), and how often each call was made.
    bool m_bActive = false;
    HMENU m_hCurMenu = nullptr;
    HWND m_hOwner = nullptr;
    int m_nEnableCount = 0;
    int m_nDisableCount = 0;

private:
    CSkinMenuMgr() = default;
};
