/*
 * Encodes a canvas as a BMP in memory: file header, info header, then the pixel rows.
 */
#include "Bmp.h"

#include "ByteWriter.h"

std::vector<std::uint8_t> EncodeBmp24(const Canvas& picture)
{
    const int w = picture.Width(), h = picture.Height();
    // Rounds the row up to a multiple of four bytes: width 5 gives 15 + 3 = 18, masked to 16, so
    // one padding byte.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
    const std::uint32_t offset = 14 + 40;

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageSize);
    ByteWriter bw(out);
    bw.U8('B');
    bw.U8('M');
    bw.U32(offset + imageSize);
    bw.U32(0);
    bw.U32(offset);
    WriteInfoHeader(bw, w, h, 24, imageSize);
    // The positive height in the header declares the bottom row first.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Rgba p = picture.At(x, y);
            bw.U8(p.b);
            bw.U8(p.g);
            bw.U8(p.r);
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < stride; ++pad)
            bw.U8(0);
    }
    return out;
}
