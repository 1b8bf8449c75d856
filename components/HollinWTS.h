// The skin tools of one skinned window: the folder the skins live in,
// loading their bitmaps, drawing a nine-grid background and cutting the
// window's shape out of the painted picture by a colour key.
#pragma once

#include "Gdi.h"
#include "Geometry.h"
#include "OpaqueRuns.h"
#include "Text.h"

#include <windows.h>

#include <cstdint>
#include <vector>

class CHollinWTS {
public:
    // The folder of the running program, without a trailing '\'; callers
    // append paths that begin with '\'. The argument is not used.
    CString GetWorkPath(int);
    // A bitmap the caller owns (DeleteObject); null when nothing loads.
    HBITMAP LoadImageFile(const wchar_t* path);
    // Draws the image into destination as nine parts whose border widths
    // are margins (left, top, right, bottom): corners unscaled, edges and
    // centre stretched. Returns the number of parts drawn.
    int Draw9grid(HBITMAP image, HDC dc, CRect destination, CRect margins, int);
    // Sets the window's region to the bitmap selected in picture (the
    // window's client area) less its pixels of the key colour. The system
    // owns the region afterwards; nothing is redrawn (this runs in WM_PAINT).
    void ChangeWindowRgn(HWND window, CDC* picture, COLORREF key, int);

private:
    static constexpr size_t kRectsPerChunk = 128;

    // The pixels of the bitmap selected in dc, into m_vecPixels.
    bool ReadPicture(HDC dc, int& width, int& height);
    // The region of m_vecRuns moved by offset; null when it cannot be made.
    HRGN RegionFromRuns(POINT offset);
    HRGN ChunkRegion(size_t first, size_t count, POINT offset);
    static HRGN DeleteRegions(std::vector<HRGN>& regions);

    // Kept from one paint to the next: a window repaints at the same size.
    std::vector<uint32_t> m_vecPixels;
    std::vector<uint32_t> m_vecImagePixels;  // the nine-grid image's
    std::vector<RunRect> m_vecRuns;
    std::vector<RECT> m_vecRegionData;
    // The region last set: its window, its offset and its runs. (Reading
    // the window's region back costs as much as setting it under Wine.)
    HWND m_hRegionWindow = nullptr;
    POINT m_ptRegionOffset{0, 0};
    std::vector<RunRect> m_vecRegionRuns;
};
