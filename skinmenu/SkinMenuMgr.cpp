#include "SkinMenuMgr.h"

CSkinMenuMgr* CSkinMenuMgr::GetInstance()
{
    // Never destroyed: menus may be tracked until the very end of the run.
    static CSkinMenuMgr* instance = new CSkinMenuMgr();
    return instance;
}

void CSkinMenuMgr::SetImages(HBITMAP background, HBITMAP selected, HBITMAP separator, HBITMAP arrow)
{
    m_hBkImage = background;
    m_hSelImage = selected;
    m_hSepImage = separator;
    m_hArrowImage = arrow;
}

void CSkinMenuMgr::EnableSkin(BOOL bEnable, HMENU hMenu, HWND hOwner)
{
    if (bEnable) {
        m_bActive = true;
        m_hCurMenu = hMenu;
        m_hOwner = hOwner;
        ++m_nEnableCount;
    } else {
        m_bActive = false;
        m_hCurMenu = nullptr;
        m_hOwner = hOwner;
        ++m_nDisableCount;
    }
}
