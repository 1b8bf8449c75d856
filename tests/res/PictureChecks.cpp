/*
 * Measures colours and key-pixel shapes on a Canvas for the picture tests. CornerKeyMask turns a
 * corner into text, which CornerCutIsRound then judges without the canvas, so both must be given
 * the same size.
 */
#include "PictureChecks.h"

#include <algorithm>
#include <cmath>

// Undoes the sRGB gamma: 0..255 becomes linear light from 0 to 1.
static double Linear(std::uint8_t v)
{
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

static double Luminance(Rgba p)
{
    return 0.2126 * Linear(p.r) + 0.7152 * Linear(p.g) + 0.0722 * Linear(p.b);
}

double Contrast(Rgba a, Rgba b)
{
    // Ordering by luminance makes the arguments interchangeable. White on black gives 1.05 / 0.05
    // = 21.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool RowUniform(const Canvas& c, int y, int x0, int x1)
{
    // An empty or one-pixel segment counts as uniform.
    for (int x = x0 + 1; x < x1; ++x)
        if (c.At(x, y) != c.At(x0, y))
            return false;
    return true;
}

bool ColumnUniform(const Canvas& c, int x, int y0, int y1)
{
    for (int y = y0 + 1; y < y1; ++y)
        if (c.At(x, y) != c.At(x, y0))
            return false;
    return true;
}

// Mirrors (i, j) so that both count inwards from the chosen corner's outer edges.
static Rgba AtCorner(const Canvas& c, Corner corner, int i, int j)
{
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    return c.At(right ? c.Width() - 1 - i : i, bottom ? c.Height() - 1 - j : j);
}

std::string CornerKeyMask(const Canvas& c, Corner corner, int size)
{
    std::string mask;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i)
            mask += IsKey(AtCorner(c, corner, i, j)) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

bool KeyOnlyInCorners(const Canvas& c, int size)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const bool cornerX = x < size || x >= c.Width() - size;
            const bool cornerY = y < size || y >= c.Height() - size;
            if (IsKey(c.At(x, y)) && !(cornerX && cornerY))
                return false;
        }
    return true;
}

bool CornerCutIsRound(const std::string& mask, int size)
{
    // Each mask row ends in a newline, hence size + 1: with size 6, (2, 1) is at index 9.
    auto key = [&](int i, int j) { return mask[static_cast<std::size_t>(j) * (size + 1) + i] == '#'; };
    if (!key(0, 0))
        return false;
    // Checking the direct neighbours is enough: each of them is checked in turn, back to the edge.
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            if (key(i, j) && ((i > 0 && !key(i - 1, j)) || (j > 0 && !key(i, j - 1))))
                return false;
    return true;
}
