// Where the main window's controls go for a client size: the one layout.
#pragma once

#include "Geometry.h"

struct MainLayout {
    CRect rcClose;     // 1006
    CRect rcFile;      // 1002
    CRect rcOperate;   // 1003
    CRect rcScript;    // 1001
    CRect rcSplitter;  // 1005
    CRect rcOutput;    // 1000
    CRect rcStatus;    // 1007
};

// The editor ends at half the client width less 59 (the width, not the
// height: the window is wider than high, and the layout was set so).
MainLayout ComputeMainLayout(int width, int height);

// The splitter's drag range, in the window's client coordinates.
inline constexpr int kSplitterRangeMin = 90;
inline constexpr int kSplitterRangeMax = 490;
