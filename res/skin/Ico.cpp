/*
 * Turns canvases into icon bytes: EncodeIconImage serialises one picture, and EncodeIco encodes
 * them all first, because the directory it writes ahead of the data must state each one's size and
 * offset.
 */
#include "Ico.h"

#include "ByteWriter.h"

std::vector<std::uint8_t> EncodeIconImage(const Canvas& image)
{
    const int w = image.Width(), h = image.Height();
    const std::uint32_t colourSize = static_cast<std::uint32_t>(w) * h * 4;
    // Mask rows hold one bit a pixel, padded to whole 32-bit words: 48 pixels give (48 + 31) / 32
    // = 2 words, 8 bytes.
    const std::uint32_t maskStride = ((static_cast<std::uint32_t>(w) + 31) / 32) * 4;
    const std::uint32_t maskSize = maskStride * static_cast<std::uint32_t>(h);

    std::vector<std::uint8_t> out;
    ByteWriter bw(out);
    WriteInfoHeader(bw, w, 2 * h, 32, colourSize + maskSize);
    // Bottom row first, the order a BMP of positive height uses.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = image.At(x, y);
            bw.U8(p.b);
            bw.U8(p.g);
            bw.U8(p.r);
            bw.U8(p.a);
        }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (image.At(x, y).a == 0)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas>& images)
{
    std::vector<std::vector<std::uint8_t>> entries;
    for (const Canvas& image : images)
        entries.push_back(EncodeIconImage(image));

    std::vector<std::uint8_t> out;
    ByteWriter bw(out);
    bw.U16(0);  // reserved
    bw.U16(1);  // icon
    bw.U16(static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry an image: with two images
    // the first lies at 38.
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        bw.U8(images[i].Width() & 0xFF);  // 256 is written as 0
        bw.U8(images[i].Height() & 0xFF);
        bw.U8(0);   // no palette
        bw.U8(0);
        bw.U16(1);  // planes
        bw.U16(32);
        bw.U32(static_cast<std::uint32_t>(entries[i].size()));
        bw.U32(offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const auto& entry : entries)
        out.insert(out.end(), entry.begin(), entry.end());
    return out;
}
