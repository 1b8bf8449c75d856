#include "NineGrid.h"

#include <algorithm>

namespace {

// The three cuts of one axis: [start, a), [a, b), [b, end).
struct Cuts {
    int start;
    int a;
    int b;
    int end;
};

// Two border widths that fit in total: as given when they do, else shared
// out in proportion (a 1-pixel image edge must not make a negative centre).
void FitBorders(int total, int& first, int& second)
{
    total = std::max(total, 0);
    first = std::max(first, 0);
    second = std::max(second, 0);
    if (first + second <= total)
        return;
    long long sum = static_cast<long long>(first) + second;
    first = static_cast<int>(static_cast<long long>(first) * total / sum);
    second = total - first;
}

void CutAxis(int length, int destStart, int destEnd, int marginFirst, int marginSecond, Cuts& source,
             Cuts& dest)
{
    FitBorders(length, marginFirst, marginSecond);
    source = {0, marginFirst, length - marginSecond, length};
    int span = std::max(destEnd - destStart, 0);
    // The corners are copied at the image's size; they shrink only when the
    // destination cannot hold them.
    FitBorders(span, marginFirst, marginSecond);
    dest = {destStart, destStart + marginFirst, destStart + span - marginSecond, destStart + span};
}

int Edge(const Cuts& c, int i) { return i == 0 ? c.start : i == 1 ? c.a : i == 2 ? c.b : c.end; }

}  // namespace

std::vector<GridPart> NineGridParts(int imageWidth, int imageHeight, const GridBox& destination,
                                    const GridBox& margins)
{
    Cuts sx, dx, sy, dy;
    CutAxis(std::max(imageWidth, 0), destination.left, destination.right, margins.left, margins.right, sx,
            dx);
    CutAxis(std::max(imageHeight, 0), destination.top, destination.bottom, margins.top, margins.bottom, sy,
            dy);
    std::vector<GridPart> parts;
    parts.reserve(9);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            GridPart part{{Edge(sx, col), Edge(sy, row), Edge(sx, col + 1), Edge(sy, row + 1)},
                          {Edge(dx, col), Edge(dy, row), Edge(dx, col + 1), Edge(dy, row + 1)}};
            if (part.source.Width() > 0 && part.source.Height() > 0 && part.destination.Width() > 0 &&
                part.destination.Height() > 0)
                parts.push_back(part);
        }
    }
    return parts;
}

bool UniformBox(const uint32_t* pixels, int width, const GridBox& box, uint32_t& value)
{
    if (box.Width() <= 0 || box.Height() <= 0)
        return false;
    const uint32_t first = pixels[static_cast<size_t>(box.top) * width + box.left] & 0xFFFFFFu;
    for (int y = box.top; y < box.bottom; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = box.left; x < box.right; ++x)
            if ((row[x] & 0xFFFFFFu) != first)
                return false;
    }
    value = first;
    return true;
}
