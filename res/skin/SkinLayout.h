// Sizes and colours of the skin pictures, and the metrics of the code that
// paints them (main window nine-grid, skinned menu), which the pictures
// are drawn to fit.
#pragma once

#include "Canvas.h"

namespace skin {

// Main window background: a nine-grid source.
constexpr int kWindowBkWidth = 120;
constexpr int kWindowBkHeight = 140;
constexpr int kGridLeft = 25, kGridTop = 40, kGridRight = 10, kGridBottom = 50;
constexpr int kWindowCornerRadius = 6;
constexpr int kTitleBandBottom = 27;   // row of the line under the title band
constexpr int kStatusBandHeight = 20;  // the status line's rows at the bottom

// Close button at the window's top-right corner.
constexpr int kCloseWidth = 36, kCloseHeight = 24;

// Skinned menu metrics: item caps, frame band, frame corners, content
// margins (the left one is the icon column).
constexpr int kMenuCapWidth = 5;
constexpr int kMenuFrame = 3;
constexpr int kMenuCorner = 6;
constexpr int kMenuContentLeft = 26, kMenuContentInset = 6;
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
