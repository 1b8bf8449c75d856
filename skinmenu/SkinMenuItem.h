// The record behind one owner-drawn menu item. The item's data points at
// it; the manager's item map owns it until the skin is switched off.
#pragma once

#include <windows.h>

struct SkinMenuItem {
    WCHAR szText[200];      // the item text as it was at conversion
    UINT fType;             // type flags before conversion (never MFT_OWNERDRAW)
    int nPosition;          // zero-based position in its menu
    HBITMAP hbmpItem;       // the menu's own bitmaps; not owned
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
};
