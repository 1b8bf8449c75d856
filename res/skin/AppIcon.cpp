// Drawn on a 64-unit grid and scaled, so every size keeps the same picture;
// the smallest sizes drop the finer ledger lines.
#include "AppIcon.h"

namespace {

struct Grid {
    double u;  // pixels per unit
    double operator()(double v) const { return v * u; }
};

void DrawCylinder(Canvas& c, const Grid& g)
{
    const double cx = g(26), rx = g(19), ry = g(6.5), top = g(13), bottom = g(51);
    const Rgba side = Rgb(48, 110, 196), shine = Rgb(96, 156, 230), band = Rgb(28, 74, 150);
    const Rgba lid = Rgb(160, 202, 246), rim = Rgb(34, 86, 166);
    FillShape(c, Ellipse(cx, bottom, rx, ry), side);
    FillShape(c, Box(cx - rx, top, cx + rx, bottom), side);
    const Shape body = Box(cx - rx, top, cx + rx, bottom), base = Ellipse(cx, bottom, rx, ry);
    const Shape stripe = Box(cx - rx + g(4), top, cx - rx + g(9), bottom + ry);
    FillShape(c, [&](double x, double y) { return stripe(x, y) && (body(x, y) || base(x, y)); }, shine);
    // The seams between the stacked discs.
    for (double y : {g(25.5), g(38)})
        FillShape(c, Minus(Ellipse(cx, y, rx, ry), Ellipse(cx, y - g(2), rx, ry)), band);
    FillShape(c, Ellipse(cx, top, rx, ry), rim);
    FillShape(c, Ellipse(cx, top, rx - g(1.5), ry - g(1.2)), lid);
}

void DrawLedger(Canvas& c, const Grid& g, int size)
{
    const double x0 = g(33), y0 = g(29), x1 = g(61), y1 = g(62), r = g(3);
    FillShape(c, RoundedBox(x0, y0, x1, y1, r), Rgb(70, 78, 96));
    FillShape(c, RoundedBox(x0 + g(2), y0 + g(2), x1 - g(2), y1 - g(2), r - g(1)), Rgb(255, 255, 255));
    const double pen = size >= 32 ? g(1.3) : 0.6;
    // The ledger line: a red total rule, with entry lines above it at larger sizes.
    if (size >= 32)
        for (double y : {g(38), g(44)})
            FillShape(c, Capsule(x0 + g(6), y, x1 - g(6), y, pen), Rgb(120, 132, 156));
    // Small sizes put the rule on one whole pixel row rather than blur it over two.
    const double ruleY = size >= 32 ? g(52) : static_cast<int>(g(52)) + 0.5;
    FillShape(c, Capsule(x0 + g(6), ruleY, x1 - g(6), ruleY, size >= 32 ? pen * 1.4 : 0.5),
              Rgb(214, 64, 44));
}

}  // namespace

Canvas DrawAppIcon(int size)
{
    Canvas c(size, size);
    const Grid g{size / 64.0};
    DrawCylinder(c, g);
    DrawLedger(c, g, size);
    return c;
}

const std::vector<int>& AppIconSizes()
{
    static const std::vector<int> sizes{64, 48, 32, 16};
    return sizes;
}
