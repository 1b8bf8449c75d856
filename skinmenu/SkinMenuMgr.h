// The process-wide menu skin. Between EnableSkin(TRUE) and
// EnableSkin(FALSE) it makes every item of the tracked menu owner-drawn,
// answers WM_MEASUREITEM / WM_DRAWITEM in the subclassed owner, and gives
// every popup menu window a CSkinMenuWnd through two thread hooks.
// Outside that bracket nothing is hooked and nothing is skinned.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "Gdi.h"
#include "SkinKeyedImage.h"
#include "SkinMenuItem.h"
#include "SkinMenuStyle.h"
#include "SkinMenuWnd.h"

class CSkinMenuMgr {
public:
    // Created on first use and never destroyed: neither its font, its
    // images nor its hooks are released at the end of the process.
    static CSkinMenuMgr* GetInstance();

    // The four menu images (owned by the image cache; null leaves one missing).
    void SetImages(HBITMAP hBackground, HBITMAP hSelected, HBITMAP hSeparator, HBITMAP hArrow);
    void EnableSkin(BOOL bEnable, HMENU hMenu, HWND hOwner);
    void PrepareMenu(HMENU hMenu, BOOL bSystemMenu);
    void HandleInitMenuPopup(HWND hWnd, HMENU hMenu, LPARAM lParam);
    void HandleUninitMenuPopup(HWND hWnd, HMENU hMenu);
    void AttachMenuWnd(HWND hWnd, WNDPROC pfnNewProc);

    // Owner-drawn items. MeasureItem and DrawItem take the item data as a
    // record; IsSkinItem tells the records from other owners' item data.
    void ConvertMenu(HMENU hMenu);
    bool IsSkinItem(ULONG_PTR itemData) const;
    void MeasureItem(MEASUREITEMSTRUCT* pMis);
    void DrawItem(DRAWITEMSTRUCT* pDis);
    static void SplitMenuText(const WCHAR* pszText, WCHAR* pszLabel, WCHAR* pszAccel);

    // Glyphs: rcGlyph is (L, T, L + 10, B) of the item.
    void DrawCheckGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawRadioGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawMinimizeGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawMaximizeGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawRestoreGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawCloseGlyph(HDC hDC, RECT rcGlyph, BOOL bSelected, BOOL bGrayed);
    void DrawSubmenuArrow(HDC hDC, RECT rcItem, BOOL bEnabled);

    BOOL m_bActive = FALSE;
    WNDPROC m_pfnOldOwnerProc = nullptr;
    std::map<HWND, std::unique_ptr<CSkinMenuWnd>> m_mapMenuWnd;
    SkinMenuStyle m_style;
    // Key and value are the same record; the map owns it.
    std::map<SkinMenuItem*, std::unique_ptr<SkinMenuItem>> m_mapItems;
    CBitmapHandle m_bmpBackground, m_bmpSelected, m_bmpSeparator, m_bmpArrow;
    BITMAP m_bmBackground{}, m_bmSelected{}, m_bmSeparator{}, m_bmArrow{};
    // The same pictures for drawing with the colour key (items and arrow).
    CSkinKeyedImage m_keyedBackground, m_keyedSelected, m_keyedSeparator, m_keyedArrow;
    // Frame, shape and background last made for a menu window's size.
    CSkinMenuPictures m_pictures;
    HWND m_hOwnerWnd = nullptr;
    BOOL m_bSystemMenu = FALSE;
    HMENU m_hRootMenu = nullptr;
    HMENU m_hCurMenu = nullptr;
    int m_nMaxItemWidth = 0;
    HFONT m_hMenuFont = nullptr;

    // A memory DC with its own default font and no picture of its own:
    // items are measured on it and finished pictures copied through it.
    // Made once (each new DC costs a trip to the system); null if it cannot be.
    HDC WorkDC();

private:
    CSkinMenuMgr();
    HDC m_hWorkDC = nullptr;
};

// Null while the hook is not installed.
extern HHOOK g_hCallWndProcHook;
extern HHOOK g_hCallWndRetProcHook;

LRESULT CALLBACK SkinOwnerWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CallWndProcHook(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CallWndRetProcHook(int nCode, WPARAM wParam, LPARAM lParam);
