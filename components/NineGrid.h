// Where the nine pieces of a nine-grid picture go: the corners keep their
// size, the edges stretch along one axis and the centre along both. Pure
// arithmetic with no Win32 in it, so that it is tested in both builds.
#pragma once

#include <cstdint>
#include <vector>

struct GridBox {
    int left;
    int top;
    int right;
    int bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const GridBox& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// One piece: a rectangle of the image and the rectangle it is stretched into.
struct GridPart {
    GridBox source;
    GridBox destination;
};

// The pieces of an image of imageWidth x imageHeight drawn into destination
// with the border widths in margins (left, top, right, bottom). Borders that
// do not fit (in the image or in the destination) shrink in proportion to
// each other; a destination turned inside out counts as empty. Pieces with
// nothing to copy or nowhere to go are left out, so every part returned has
// positive sizes. Row by row, left to right.
std::vector<GridPart> NineGridParts(int imageWidth, int imageHeight, const GridBox& destination,
                                    const GridBox& margins);

// True when every pixel of box in an image of `width` pixels a row (rows one
// after the other, any 32-bit layout) is the same; that value goes to
// `value`. Such a part is filled rather than stretched: the same pixels for
// a fraction of the cost over a large window.
bool UniformBox(const uint32_t* pixels, int width, const GridBox& box, uint32_t& value);
