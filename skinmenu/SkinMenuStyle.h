// Metrics and colours of the menu skin. Nothing changes them after the
// manager is built, so these defaults are the values in use. The metrics
// the pictures are drawn to fit come from the skin's own header.
#pragma once

#include "SkinMetrics.h"

#include <windows.h>

struct SkinMenuStyle {
    int nCapWidth = skin::kMenuCapWidth;  // end caps of the selected-item and separator images
    COLORREF crTransparent = RGB(skin::kKeyRed, skin::kKeyGreen, skin::kKeyBlue);  // key of every menu image
    COLORREF crText = RGB(0, 0, 0);
    COLORREF crSelectedText = RGB(0, 0, 0);
    COLORREF crDisabledText = RGB(128, 128, 128);
    // Frame band widths (left, top, right, bottom), frame corner sizes,
    // content margins (the left one is the icon column).
    RECT rcFrame{skin::kMenuFrame, skin::kMenuFrame, skin::kMenuFrame, skin::kMenuFrame};
    RECT rcCorner{skin::kMenuCorner, skin::kMenuCorner, skin::kMenuCorner, skin::kMenuCorner};
    RECT rcContent{skin::kMenuContentLeft, skin::kMenuContentInset, skin::kMenuContentInset,
                   skin::kMenuContentInset};
    int nHeaderHeight = 0;  // extra band under the top frame
    int nAlpha = 255;       // constant alpha of the layered menu window
};
