#include "SkinKeyedImage.h"

#include "DibPixels.h"

#include <cstdint>
#include <cstring>
#include <vector>

void CSkinKeyedImage::Build(HBITMAP image, COLORREF key)
{
    m_hImage = image;
    m_crKey = key;
    m_copy.DeleteObject();
    m_size = {};
    BITMAP bm{};
    if (!image || !GetObjectW(image, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    std::vector<uint32_t> pixels;
    HDC screen = GetDC(nullptr);
    const bool read = ReadBitmapPixels(screen, image, bm.bmWidth, bm.bmHeight, pixels);
    if (read) {
        // Premultiplied, as AlphaBlend takes it: a transparent pixel is all zero.
        const uint32_t dibKey = ToDibPixel(key);
        for (uint32_t& p : pixels)
            p = (p & 0xFFFFFFu) == dibKey ? 0 : p | 0xFF000000u;
        const BITMAPINFO info = TopDown32Info(bm.bmWidth, bm.bmHeight);
        void* bits = nullptr;
        m_copy.Attach(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (m_copy) {
            memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
            m_size = {bm.bmWidth, bm.bmHeight};
        }
    }
    ReleaseDC(nullptr, screen);
}

bool CSkinKeyedImage::CopyCovers(int w, int h, int sx, int sy) const
{
    return m_copy && w > 0 && h > 0 && sx >= 0 && sy >= 0 && sx + w <= m_size.cx && sy + h <= m_size.cy;
}

void CSkinKeyedImage::Draw(HDC hDC, int x, int y, int w, int h, int sx, int sy) const
{
    CMemoryDC src(hDC);
    // AlphaBlend refuses a source outside its bitmap, where TransparentBlt
    // draws what it can: such calls keep TransparentBlt's pixels.
    if (!CopyCovers(w, h, sx, sy)) {
        CSelectObject select(src.GetSafeHdc(), m_hImage);
        TransparentBlt(hDC, x, y, w, h, src.GetSafeHdc(), sx, sy, w, h, m_crKey);
        return;
    }
    CSelectObject select(src.GetSafeHdc(), m_copy.GetSafeHandle());
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(hDC, x, y, w, h, src.GetSafeHdc(), sx, sy, w, h, blend);
}
