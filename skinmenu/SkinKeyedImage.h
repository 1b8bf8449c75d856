// A colour-keyed menu picture with a copy made once in which the key
// pixels are transparent and every other pixel opaque. Drawing from the
// copy with AlphaBlend gives TransparentBlt's pixels; under Wine it takes
// a fortieth of the time (TransparentBlt builds masks on every call).
#pragma once

#include <windows.h>

class CSkinKeyedImage {
public:
    CSkinKeyedImage() = default;
    ~CSkinKeyedImage();
    CSkinKeyedImage(const CSkinKeyedImage&) = delete;
    CSkinKeyedImage& operator=(const CSkinKeyedImage&) = delete;

    // The picture is not owned; null (or one that cannot be read) leaves
    // no copy, and Draw then falls back to TransparentBlt.
    void Build(HBITMAP image, COLORREF key);
    // As TransparentBlt(hDC, x, y, w, h, <image>, sx, sy, w, h, key).
    void Draw(HDC hDC, int x, int y, int w, int h, int sx, int sy) const;
    // As StretchBlt(hDC, x, y, w, h, <image>, sx, sy, sw, sh, SRCCOPY): the
    // key colour is copied like any other.
    void Stretch(HDC hDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh) const;

private:
    // A 32 bpp picture selected into its own memory DC for its whole life.
    struct Copy {
        HBITMAP hBitmap = nullptr;
        HDC hDC = nullptr;
        HGDIOBJ hOld = nullptr;
    };
    static bool Make(Copy& copy, HDC screen, const BITMAPINFO& info, const void* pixels, size_t bytes);
    static void Release(Copy& copy);
    void Release();
    bool CopyCovers(int w, int h, int sx, int sy) const;

    HBITMAP m_hImage = nullptr;
    COLORREF m_crKey = 0;
    Copy m_keyed;  // the key transparent, premultiplied
    Copy m_plain;  // the pixels as they are
    SIZE m_size{};
};
