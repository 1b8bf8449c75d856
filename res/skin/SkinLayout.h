// Sizes and colours of the skin pictures. The metrics that the code
// painting them shares come from SkinMetrics.h.
#pragma once

#include "Canvas.h"
#include "SkinMetrics.h"

namespace skin {

// Main window background: a nine-grid source.
constexpr int kWindowBkWidth = 120;
constexpr int kWindowBkHeight = 140;
constexpr int kWindowCornerRadius = 6;

// Skinned menu.
constexpr int kMenuCornerRadius = 4;

constexpr int kMenuBkWidth = 48, kMenuBkHeight = 48;
constexpr int kMenuItemHeight = 24;  // the selected-item picture's height sets every item's
constexpr int kMenuHotWidth = 40;
constexpr int kMenuSepWidth = 40, kMenuSepHeight = 7;
constexpr int kMenuArrowWidth = 16, kMenuArrowHeight = 15;

// Window colours.
constexpr Rgba kFrame = Rgb(112, 132, 172);
constexpr Rgba kBody = Rgb(246, 248, 252);
constexpr Rgba kTitleTop = Rgb(234, 241, 251), kTitleBottom = Rgb(210, 223, 244);
constexpr Rgba kTitleLine = Rgb(182, 198, 228);
constexpr Rgba kStatusLine = Rgb(200, 211, 232);
constexpr Rgba kStatusTop = Rgb(236, 241, 249), kStatusBottom = Rgb(222, 231, 245);
constexpr Rgba kCloseCross = Rgb(72, 84, 120);
constexpr Rgba kCloseOverFill = Rgb(224, 72, 64), kCloseDownFill = Rgb(168, 40, 36);
constexpr Rgba kCloseLitCross = Rgb(255, 255, 255);

// Menu colours.
constexpr Rgba kMenuBorder = Rgb(134, 152, 190);
constexpr Rgba kMenuBody = Rgb(252, 252, 254);
constexpr Rgba kMenuHotBorder = Rgb(122, 166, 226);
constexpr Rgba kMenuHotTop = Rgb(228, 239, 253), kMenuHotBottom = Rgb(202, 223, 250);
constexpr Rgba kMenuSepLine = Rgb(204, 212, 228);
constexpr Rgba kMenuArrow = Rgb(0, 0, 0);  // black: shown in the system's menu-text colour

}  // namespace skin
