// The skin's metrics that the pictures and the code painting them must
// agree on: the pictures are drawn to fit these numbers, and the window and
// the menu cut and stretch them by the same numbers. Plain integers, so
// that the generator (portable) and the programs (Win32) include the one
// header.
#pragma once

namespace skin {

// The colour key: pixels of exactly this colour are cut out.
constexpr int kKeyRed = 255, kKeyGreen = 0, kKeyBlue = 255;

// Main window background: the nine-grid margins, the line under the title
// band, and the status line's rows at the bottom.
constexpr int kGridLeft = 25, kGridTop = 40, kGridRight = 10, kGridBottom = 50;
constexpr int kTitleBandBottom = 27;
constexpr int kStatusBandHeight = 20;

// Close button at the window's top-right corner.
constexpr int kCloseWidth = 36, kCloseHeight = 24;

// Skinned menu: item caps, frame band, frame corners, content margins (the
// left one is the icon column).
constexpr int kMenuCapWidth = 5;
constexpr int kMenuFrame = 3;
constexpr int kMenuCorner = 6;
constexpr int kMenuContentLeft = 26, kMenuContentInset = 6;

}  // namespace skin
