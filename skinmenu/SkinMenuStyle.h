// Metrics and colours of the menu skin. Nothing changes them after the
// manager is built, so these defaults are the values in use.
#pragma once

#include <windows.h>

struct SkinMenuStyle {
    int nCapWidth = 5;                          // end caps of the selected-item and separator images
    COLORREF crTransparent = RGB(255, 0, 255);  // colour key of every menu image
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crSelectedText = RGB(0, 0, 0);
    COLORREF crDisabledText = RGB(128, 128, 128);
    RECT rcFrame{3, 3, 3, 3};                   // frame band widths: left, top, right, bottom
    RECT rcCorner{6, 6, 6, 6};                  // frame corner sizes
    RECT rcContent{26, 6, 6, 6};                // content margins; left is the icon column
    int nHeaderHeight = 0;                      // extra band under the top frame
    int nAlpha = 255;                           // constant alpha of the layered menu window
};
