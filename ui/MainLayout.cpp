/*
 * Divides a client area by plain arithmetic, stacking script, splitter and output so that each
 * begins where the one above ends.
 */
#include "MainLayout.h"

#include "SkinMetrics.h"

MainLayout ComputeMainLayout(int width, int height)
{
    // A width of 800 gives 800 / 2 - 59 = 341.
    const int split = width / 2 - 59;
    MainLayout l;
    l.rcClose = CRect(width - skin::kCloseWidth, 0, width, skin::kCloseHeight);
    l.rcFile = CRect(10, 30, 70, 54);
    l.rcOperate = CRect(70, 30, 130, 54);
    l.rcScript = CRect(10, 59, width - 10, split);
    l.rcSplitter = CRect(10, split, width - 10, split + 4);
    l.rcOutput = CRect(10, split + 4, width - 10, height - skin::kStatusBandHeight);
    l.rcStatus = CRect(10, height - skin::kStatusBandHeight, width - 10, height);
    return l;
}
