// A colour-keyed menu picture with a copy made once in which the key
// pixels are transparent and every other pixel opaque. Drawing from the
// copy with AlphaBlend gives TransparentBlt's pixels; under Wine it takes
// a hundredth of the time (TransparentBlt builds masks on every call).
#pragma once

#include <windows.h>

#include "Gdi.h"

class CSkinKeyedImage {
public:
    // The picture is not owned; null (or one that cannot be read) leaves
    // no copy, and Draw then falls back to TransparentBlt.
    void Build(HBITMAP image, COLORREF key);
    // As TransparentBlt(hDC, x, y, w, h, <image>, sx, sy, w, h, key).
    void Draw(HDC hDC, int x, int y, int w, int h, int sx, int sy) const;

private:
    bool CopyCovers(int w, int h, int sx, int sy) const;

    HBITMAP m_hImage = nullptr;
    COLORREF m_crKey = 0;
    CBitmap m_copy;
    SIZE m_size{};
};
