/*
 * Acquires and releases the window DCs behind the DC holders, and builds fonts from point sizes.
 */
#include "Gdi.h"

#include <cstdlib>

CPaintDC::CPaintDC(HWND hwnd) : m_hWndPaint(hwnd) { m_hDC = BeginPaint(hwnd, &m_ps); }

CPaintDC::~CPaintDC() { EndPaint(m_hWndPaint, &m_ps); }

CWindowDC::CWindowDC(HWND hwnd) : CDC(GetWindowDC(hwnd)), m_hWndDC(hwnd) {}

CWindowDC::~CWindowDC()
{
    // A failed acquisition leaves a null handle, with nothing to release.
    if (m_hDC)
        ReleaseDC(m_hWndDC, m_hDC);
}

CMemoryDC::~CMemoryDC()
{
    if (m_hDC)
        DeleteDC(m_hDC);
}

bool CFont::CreatePointFont(int nPointSize, const wchar_t* face, HDC dc)
{
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC target = dc ? dc : screen;
    // Tenths of a point to logical units, as the DC maps them.
    POINT pt{0, MulDiv(GetDeviceCaps(target, LOGPIXELSY), nPointSize, 720)};
    DPtoLP(target, &pt, 1);
    // The origin is mapped too, so that a shifted viewport or window origin cancels out of the
    // height.
    POINT origin{0, 0};
    DPtoLP(target, &origin, 1);
    LOGFONTW lf{};
    // Negative asks for character height, not cell height: 90 tenths at 96 dpi in MM_TEXT give 96
    // * 90 / 720 = 12, so -12.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    if (screen)
        ReleaseDC(nullptr, screen);
    Attach(CreateFontIndirectW(&lf));
    return m_hObject != nullptr;
}
