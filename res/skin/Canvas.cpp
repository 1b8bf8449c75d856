/*
 * Paints anti-aliased pictures into a pixel buffer. A Shape tells whether a point lies inside it;
 * FillShape samples it across each pixel and turns the share of hits into a coverage, which Blend
 * hands to Over to composite with the pixel already there. FillRect and RoundCorner overwrite
 * pixels through Set instead, so the order of calls decides what ends up on top.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height, Rgba fill)
    : m_nWidth(width), m_nHeight(height),
      m_pixels(static_cast<std::size_t>(width) * height, fill)
{
}

void Canvas::Set(int x, int y, Rgba colour)
{
    if (Contains(x, y))
        m_pixels[Index(x, y)] = colour;
}

static std::uint8_t Channel(double v)
{
    // Clamped before narrowing: a bare cast would wrap 256 to 0.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

void Canvas::Blend(int x, int y, Rgba colour, double coverage)
{
    if (Contains(x, y) && coverage > 0)
        m_pixels[Index(x, y)] = Over(colour, m_pixels[Index(x, y)], coverage);
}

// Source-over compositing on straight, not premultiplied, alpha: each channel is weighted by its
// alpha and divided by the combined one. Opaque white over opaque black at coverage 0.5 gives sa
// 0.5, oa 1 and 127.5, rounded to 128.
Rgba Over(Rgba top, Rgba under, double coverage)
{
    const double sa = top.a / 255.0 * std::min(coverage, 1.0);
    const double da = under.a / 255.0;
    const double oa = sa + da * (1 - sa);
    // Both sides are transparent, and the division below would be by zero.
    if (oa <= 0)
        return kClear;
    auto over = [&](std::uint8_t s, std::uint8_t d) { return Channel((s * sa + d * da * (1 - sa)) / oa); };
    return Rgba{over(top.r, under.r), over(top.g, under.g), over(top.b, under.b), Channel(oa * 255)};
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Rgba colour)
{
    // x1 and y1 are exclusive; clipping the bounds first spares the loops the pixels outside the
    // canvas.
    for (int y = std::max(y0, 0); y < std::min(y1, c.Height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, c.Width()); ++x)
            c.Set(x, y, colour);
}

Rgba Mix(Rgba from, Rgba to, double t)
{
    auto lerp = [t](std::uint8_t a, std::uint8_t b) { return Channel(a + (b - a) * t); };
    return Rgba{lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

void VerticalGradient(Canvas& c, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom)
{
    const int rows = y1 - y0;
    for (int y = y0; y < y1; ++y) {
        // Dividing by rows - 1 lets the last row reach the bottom colour exactly: 5 rows give t =
        // 0, 0.25, 0.5, 0.75, 1. A single row takes the top colour.
        const double t = rows > 1 ? double(y - y0) / (rows - 1) : 0.0;
        FillRect(c, x0, y, x1, y + 1, Mix(top, bottom, t));
    }
}

void FillShape(Canvas& c, const Shape& inside, Rgba colour, int samples)
{
    FillShape(c, inside, [colour](int, int) { return colour; }, samples);
}

void FillShape(Canvas& c, const Shape& inside, const Paint& paint, int samples)
{
    const double step = 1.0 / samples;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            int hits = 0;
            // Samples sit at the centres of a sub-grid: with samples = 4 the offsets are 0.125,
            // 0.375, 0.625 and 0.875, and 8 hits of 16 give coverage 0.5.
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i)
                    hits += inside(x + (i + 0.5) * step, y + (j + 0.5) * step) ? 1 : 0;
            if (hits > 0)
                c.Blend(x, y, paint(x, y), double(hits) / (samples * samples));
        }
}

Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth)
{
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        // Projects the point onto the segment; the clamp below rounds the ends. A zero-length
        // segment becomes a disc about its start.
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
}

Shape Ellipse(double cx, double cy, double rx, double ry)
{
    return [=](double x, double y) {
        // Scales the ellipse to the unit circle, so neither radius may be zero.
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
}

Shape Box(double x0, double y0, double x1, double y1)
{
    // Half-open, so two boxes that share an edge never both claim a point on it.
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// Touches only the radius-by-radius square at the corner; pixels inside the one-pixel arc keep
// their colour. With radius 4, i = j = 0 lies 4.95 from the centre and becomes outside, while i =
// 0, j = 3 lies 3.54 away and becomes edge.
void RoundCorner(Canvas& c, Corner corner, int radius, Rgba edge, Rgba outside)
{
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    for (int j = 0; j < radius; ++j)
        for (int i = 0; i < radius; ++i) {
            // Distance of the pixel centre from the arc's centre, in the
            // corner's own frame (i, j counted from the outer corner).
            const double dx = radius - (i + 0.5), dy = radius - (j + 0.5);
            const double d = std::sqrt(dx * dx + dy * dy);
            const int x = right ? c.Width() - 1 - i : i;
            const int y = bottom ? c.Height() - 1 - j : j;
            if (d > radius)
                c.Set(x, y, outside);
            else if (d > radius - 1)
                c.Set(x, y, edge);
        }
}

Shape RoundedBox(double x0, double y0, double x1, double y1, double radius)
{
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        // Distance outside the inner rectangle whose corners are the arc centres.
        const double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
        const double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
        // Beside a straight side one of the distances is 0, so only the corners are cut.
        return dx * dx + dy * dy <= radius * radius;
    };
}

Shape Minus(Shape shape, Shape hole)
{
    // Moved into the closure, which owns both shapes and can outlive the arguments.
    return [shape = std::move(shape), hole = std::move(hole)](double x, double y) {
        return shape(x, y) && !hole(x, y);
    };
}
