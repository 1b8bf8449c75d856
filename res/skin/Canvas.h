// A small RGBA pixel canvas and the few drawing primitives the skin
// pictures need. Portable: the pictures are drawn on the build machine.
#pragma once

#include "SkinMetrics.h"

#include <cstdint>
#include <functional>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

constexpr Rgba Rgb(int r, int g, int b)
{
    return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                static_cast<std::uint8_t>(b), 255};
}

// The skin's colour key: pixels of exactly this colour are cut out.
constexpr Rgba kKeyColour = Rgb(skin::kKeyRed, skin::kKeyGreen, skin::kKeyBlue);
constexpr Rgba kClear{0, 0, 0, 0};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Rgba fill = kClear);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }
    Rgba At(int x, int y) const { return m_pixels[Index(x, y)]; }
    void Set(int x, int y, Rgba colour);
    // Source-over blend of colour with the given coverage (0..1).
    void Blend(int x, int y, Rgba colour, double coverage);

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * m_nWidth + x; }

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<Rgba> m_pixels;
};

// Rectangles are half-open: columns x0..x1-1, rows y0..y1-1; clipped to the canvas.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgba colour);
// Rows blend from `top` (first row) to `bottom` (last row).
void VerticalGradient(Canvas& c, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom);
Rgba Mix(Rgba from, Rgba to, double t);
// `top` laid over `under` (source-over), top's alpha scaled by coverage (0..1).
Rgba Over(Rgba top, Rgba under, double coverage = 1.0);

// A shape is a point test in continuous coordinates (pixel (x, y) covers
// [x, x+1) x [y, y+1)). FillShape anti-aliases by sampling n x n points a pixel.
// A paint gives the colour for pixel (x, y): a gradient, say.
using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgba(int x, int y)>;
void FillShape(Canvas& c, const Shape& inside, const Paint& paint, int samples = 4);
void FillShape(Canvas& c, const Shape& inside, Rgba colour, int samples = 4);
Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth);
Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Box(double x0, double y0, double x1, double y1);
Shape RoundedBox(double x0, double y0, double x1, double y1, double radius);
// Points in `shape` but not in `hole`.
Shape Minus(Shape shape, Shape hole);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
// Rounds one corner of the canvas with the given radius: pixels outside the
// arc become `outside` (hard-edged: a window region is all or nothing),
// pixels on the arc become `edge`, the rest stay.
void RoundCorner(Canvas& c, Corner corner, int radius, Rgba edge, Rgba outside);
