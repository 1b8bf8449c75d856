// The shape of a picture without its key colour, as the rectangles of a
// window region: horizontal runs of non-key pixels, with consecutive rows
// of the same runs merged into one band. Pure, with no Win32 in it, so
// that it is tested in both builds.
#pragma once

#include <cstdint>
#include <vector>

// Laid out as a Win32 RECT (four 32-bit values), right and bottom exclusive.
struct RunRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    bool operator==(const RunRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// A COLORREF (0x00BBGGRR) as the pixel value of a 32 bpp DIB (0x00RRGGBB).
constexpr uint32_t DibPixelFromColorRef(uint32_t colorRef)
{
    return ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
}

// pixels: width x height values of a 32 bpp top-down DIB (0x??RRGGBB; the
// top byte is undefined and ignored), rows one after the other. Fills out
// (emptied first) with rectangles sorted by top, then left, that never
// overlap: the order ExtCreateRegion wants. keyPixel is in the same layout.
void FindOpaqueRuns(const uint32_t* pixels, int width, int height, uint32_t keyPixel,
                    std::vector<RunRect>& out);
