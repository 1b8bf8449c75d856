// How long one paint of the main window takes at 1280 x 1024 under Wine:
// nine-grid background, title, window region from the picture, and the
// copy to the screen, timed around UpdateWindow (the whole WM_PAINT).
#include "AcctMgrDlg.h"
#include "Clock.h"
#include "ModalSeam.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Timer {
    double start = Now();
    double Lap()
    {
        const double now = Now();
        const double ms = now - start;
        start = now;
        return ms;
    }
};

// The median of each step of the paint, done by hand on the same window.
void PrintSteps(CAcctMgrDlg& dlg)
{
    const int runs = 50;
    std::vector<double> steps[6];
    CRect client = dlg.GetClientRect();
    HDC screen = GetDC(dlg.m_hWnd);
    for (int i = 0; i < runs; ++i) {
        Timer t;
        CMemoryDC mem(screen);
        CBitmap picture;
        picture.CreateCompatibleBitmap(screen, client.Width(), client.Height());
        CSelectObject select(mem.m_hDC, picture.GetSafeHandle());
        steps[0].push_back(t.Lap());
        CBrush white(CreateSolidBrush(RGB(255, 255, 255)));
        FillRect(mem.m_hDC, &client, white.GetSafeHandle());
        steps[5].push_back(t.Lap());
        dlg.m_wts.Draw9grid(dlg.m_hBkBitmap, mem.m_hDC, client, CRect(25, 40, 10, 50), 0);
        steps[1].push_back(t.Lap());
        CFont font;
        font.CreatePointFont(100, L"宋体", mem.m_hDC);
        CSelectObject selectFont(mem.m_hDC, font.GetSafeHandle());
        RECT rc{32, 7, client.right - 60, 27};
        DrawTextW(mem.m_hDC, L"数据工坊", -1, &rc, DT_VCENTER | DT_END_ELLIPSIS);
        steps[2].push_back(t.Lap());
        dlg.m_wts.ChangeWindowRgn(dlg.m_hWnd, &mem, RGB(255, 0, 255), 0);
        steps[3].push_back(t.Lap());
        BitBlt(screen, 0, 0, client.Width(), client.Height(), mem.m_hDC, 0, 0, SRCCOPY);
        GdiFlush();
        steps[4].push_back(t.Lap());
    }
    ReleaseDC(dlg.m_hWnd, screen);
    const char* names[] = {"off-screen picture", "nine-grid", "title", "region", "copy to the window",
                           "white fill"};
    for (int k : {0, 5, 1, 2, 3, 4}) {
        std::sort(steps[k].begin(), steps[k].end());
        std::printf("  %-24s median %.2f ms\n", names[k], steps[k][runs / 2]);
    }
}

}  // namespace

int wmain()
{
    ModalSeam quiet;  // a missing default database must not stop the run
    quiet.messageBox = [](const CString&, const CString&, UINT) {};
    SetModalSeam(&quiet);

    CAcctMgrDlg dlg;
    if (!dlg.Create()) {
        std::fprintf(stderr, "paint_bench: the main window could not be created\n");
        return 1;
    }
    // Client 1280 x 1024: the window has no frame.
    SetWindowPos(dlg.m_hWnd, nullptr, 0, 0, 1280, 1024, SWP_NOZORDER);
    UpdateWindow(dlg.m_hWnd);

    const int runs = 200;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // The window's own WM_PAINT only: the editors and buttons are child
        // windows that paint themselves.
        RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_NOERASE);
        const double t0 = Now();
        RedrawWindow(dlg.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
        times.push_back(Now() - t0);
    }
    std::sort(times.begin(), times.end());
    CRect client = dlg.GetClientRect();
    std::printf("OnPaint at %ldx%ld, %d paints: median %.2f ms, 90th percentile %.2f ms, max %.2f ms\n",
                client.Width(), client.Height(), runs, times[runs / 2], times[runs * 9 / 10], times.back());
    PrintSteps(dlg);
    DestroyWindow(dlg.m_hWnd);
    SetModalSeam(nullptr);
    return 0;
}
