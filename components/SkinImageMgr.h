// The process-wide cache of skin bitmaps shared by every skinned part (the
// menus take theirs from here). Bitmaps are loaded once per path and live
// as long as the process: callers never delete them.
#pragma once

#include "HollinWTS.h"
#include "Text.h"

#include <windows.h>

#include <map>
#include <utility>

class CSkinImageMgr {
public:
    // Created on first use, never destroyed.
    static CSkinImageMgr* GetInstance();

    // The bitmap of the work folder followed by path (which begins with
    // '\', e.g. L"\\skin2\\mainMenu\\menu_sep.bmp"), loaded on the first
    // call for that exact text; null while the file cannot be loaded.
    HBITMAP GetItemHandle(CString path);

private:
    CSkinImageMgr() = default;

    CHollinWTS m_wts;
    std::map<CString, HBITMAP> m_mapImages;
};
