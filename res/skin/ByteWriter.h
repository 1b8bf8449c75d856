// Little-endian fields into a byte vector, for the file encoders.
#pragma once

#include <cstdint>
#include <vector>

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U8(unsigned v) { m_out.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) { U8(v & 0xFF); U8((v >> 8) & 0xFF); }
    void U32(std::uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

private:
    std::vector<std::uint8_t>& m_out;
};

// BITMAPINFOHEADER: 40 bytes, one plane, uncompressed (BI_RGB).
inline void WriteInfoHeader(ByteWriter& w, int width, int height, int bitCount, std::uint32_t imageSize)
{
    w.U32(40);
    w.I32(width);
    w.I32(height);
    w.U16(1);
    w.U16(static_cast<unsigned>(bitCount));
    w.U32(0);
    w.U32(imageSize);
    w.I32(2835);  // 72 dpi
    w.I32(2835);
    w.U32(0);
    w.U32(0);
}
