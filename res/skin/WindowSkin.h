// The main window's pictures: its nine-grid background and the three
// states of the close button at its top-right corner.
#pragma once

#include "Canvas.h"

enum class CloseState { Normal, Over, Down };

Canvas DrawWindowBackground();
Canvas DrawCloseButton(CloseState state);
// Colour of row y of the title band (row 0 is the window frame), the same
// in the background and behind the close button.
Rgba TitleBandColour(int y);
