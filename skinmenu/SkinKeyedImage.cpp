/*
 * Build reads the picture's pixels once and makes two memory copies, one unchanged and one with
 * the key cut out. Draw blends from the second, Stretch copies from the first. Both go back to the
 * original bitmap when no copy can serve, so that bitmap must stay valid as long as this object
 * draws.
 */
#include "SkinKeyedImage.h"

#include "DibPixels.h"
#include "Gdi.h"

#include <cstdint>
#include <cstring>
#include <vector>

CSkinKeyedImage::~CSkinKeyedImage() { Release(); }

// On failure, whatever was created stays in copy for Build's Release to free.
bool CSkinKeyedImage::Make(Copy& copy, HDC screen, const BITMAPINFO& info, const void* pixels, size_t bytes)
{
    void* bits = nullptr;
    copy.hBitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    copy.hDC = copy.hBitmap ? CreateCompatibleDC(screen) : nullptr;
    if (!copy.hDC)
        return false;
    memcpy(bits, pixels, bytes);
    copy.hOld = SelectObject(copy.hDC, copy.hBitmap);
    return true;
}

void CSkinKeyedImage::Release(Copy& copy)
{
    // The bitmap must leave the DC before it can be deleted.
    if (copy.hDC) {
        SelectObject(copy.hDC, copy.hOld);
        DeleteDC(copy.hDC);
    }
    if (copy.hBitmap)
        DeleteObject(copy.hBitmap);
    // Nulled handles make a repeated release do nothing.
    copy = Copy{};
}

void CSkinKeyedImage::Release()
{
    Release(m_keyed);
    Release(m_plain);
    m_size = {};
}

void CSkinKeyedImage::Build(HBITMAP image, COLORREF key)
{
    Release();
    // Kept even if the copies fail, since the fallback paths draw from these.
    m_hImage = image;
    m_crKey = key;
    BITMAP bm{};
    if (!image || !GetObjectW(image, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    HDC screen = GetDC(nullptr);
    std::vector<uint32_t> pixels;
    bool made = ReadBitmapPixels(screen, image, bm.bmWidth, bm.bmHeight, pixels);
    const BITMAPINFO info = TopDown32Info(bm.bmWidth, bm.bmHeight);
    const size_t bytes = pixels.size() * sizeof pixels[0];
    // Must come before the loop below, which overwrites the key pixels in this same buffer.
    made = made && Make(m_plain, screen, info, pixels.data(), bytes);
    // Premultiplied, as AlphaBlend takes it: a transparent pixel is all zero.
    const uint32_t dibKey = ToDibPixel(key);
    // The top byte is ignored in the comparison; at alpha 255 the premultiplied colour equals the
    // plain one.
    for (uint32_t& p : pixels)
        p = (p & 0xFFFFFFu) == dibKey ? 0 : p | 0xFF000000u;
    made = made && Make(m_keyed, screen, info, pixels.data(), bytes);
    ReleaseDC(nullptr, screen);
    // Both copies or neither: one alone is released again.
    if (made)
        m_size = {bm.bmWidth, bm.bmHeight};
    else
        Release();
}

bool CSkinKeyedImage::CopyCovers(int w, int h, int sx, int sy) const
{
    // In a 40-pixel-wide picture, sx = 35 with w = 5 just fits; sx = 36 does not.
    return m_keyed.hDC && w > 0 && h > 0 && sx >= 0 && sy >= 0 && sx + w <= m_size.cx && sy + h <= m_size.cy;
}

void CSkinKeyedImage::Draw(HDC hDC, int x, int y, int w, int h, int sx, int sy) const
{
    if (CopyCovers(w, h, sx, sy)) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(hDC, x, y, w, h, m_keyed.hDC, sx, sy, w, h, blend);
        return;
    }
    // AlphaBlend refuses a source outside its bitmap, where TransparentBlt
    // draws what it can: such calls keep TransparentBlt's pixels.
    CMemoryDC src(hDC);
    CSelectObject select(src.GetSafeHdc(), m_hImage);
    TransparentBlt(hDC, x, y, w, h, src.GetSafeHdc(), sx, sy, w, h, m_crKey);
}

void CSkinKeyedImage::Stretch(HDC hDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh) const
{
    if (m_plain.hDC) {
        StretchBlt(hDC, x, y, w, h, m_plain.hDC, sx, sy, sw, sh, SRCCOPY);
        return;
    }
    CMemoryDC src(hDC);
    CSelectObject select(src.GetSafeHdc(), m_hImage);
    StretchBlt(hDC, x, y, w, h, src.GetSafeHdc(), sx, sy, sw, sh, SRCCOPY);
}
