// Background layout (120 x 140, nine-grid margins left 25, top 40, right
// 10, bottom 50): every row of the top and bottom margins and every column
// of the left and right margins is uniform along its length, so stretching
// keeps it clean; only the corners carry detail (rounded cut, the title mark).
//   row 0            frame
//   rows 1..26       title band, a light vertical gradient (title text at 7..27)
//   row 27           soft line under the title band
//   rows 28..118     body (menu buttons at 30..54, editors below)
//   row 119          soft line over the status band
//   rows 120..138    status band (the status line's last 20 rows)
//   row 139          frame; columns 0 and 119 frame
// Corners are cut round (radius 6) with the key colour.
#include "WindowSkin.h"

#include "SkinLayout.h"

using namespace skin;

static_assert(kWindowCornerRadius <= kGridRight && kWindowCornerRadius <= kGridLeft,
              "the rounded cut stays in the unscaled corners");
static_assert(kTitleBandBottom < kGridTop && kStatusBandHeight + 1 < kGridBottom,
              "both bands lie in the margins, uniform along them");
static_assert(kCloseWidth > kGridRight, "the close button spans the top-right corner and the top edge");

Rgba TitleBandColour(int y)
{
    if (y <= 0)
        return kFrame;
    if (y >= kTitleBandBottom)
        return kTitleLine;
    return Mix(kTitleTop, kTitleBottom, double(y - 1) / (kTitleBandBottom - 2));
}

static void DrawBands(Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y <= kTitleBandBottom; ++y)
        FillRect(c, 0, y, w, y + 1, TitleBandColour(y));
    const int statusTop = h - kStatusBandHeight;
    FillRect(c, 0, statusTop - 1, w, statusTop, kStatusLine);
    VerticalGradient(c, 0, statusTop, w, h - 1, kStatusTop, kStatusBottom);
}

static void DrawFrame(Canvas& c)
{
    const int w = c.Width(), h = c.Height();
    FillRect(c, 0, 0, w, 1, kFrame);
    FillRect(c, 0, h - 1, w, h, kFrame);
    FillRect(c, 0, 0, 1, h, kFrame);
    FillRect(c, w - 1, 0, w, h, kFrame);
}

// A small database cylinder left of the title text, inside the top-left
// corner (drawn unscaled).
static void DrawTitleMark(Canvas& c)
{
    const double x0 = 11, x1 = 23, top = 9, bottom = 20, ry = 2.2;
    const double cx = (x0 + x1) / 2, rx = (x1 - x0) / 2;
    const Rgba side = Rgb(58, 112, 190), lid = Rgb(148, 190, 238), band = Rgb(36, 80, 150);
    FillShape(c, Ellipse(cx, bottom, rx, ry), side);
    FillShape(c, Box(x0, top, x1, bottom), side);
    FillShape(c, Minus(Ellipse(cx, (top + bottom) / 2, rx, ry), Ellipse(cx, (top + bottom) / 2 - 1.2, rx, ry)),
              band);
    FillShape(c, Ellipse(cx, top, rx, ry), lid);
}

Canvas DrawWindowBackground()
{
    Canvas c(kWindowBkWidth, kWindowBkHeight, kBody);
    DrawBands(c);
    DrawFrame(c);
    DrawTitleMark(c);
    for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
        RoundCorner(c, corner, kWindowCornerRadius, kFrame, kKeyColour);
    return c;
}

Canvas DrawCloseButton(CloseState state)
{
    Canvas c(kCloseWidth, kCloseHeight);
    for (int y = 0; y < kCloseHeight; ++y)
        FillRect(c, 0, y, kCloseWidth, y + 1, TitleBandColour(y));
    FillRect(c, kCloseWidth - 1, 0, kCloseWidth, kCloseHeight, kFrame);
    if (state != CloseState::Normal)
        FillRect(c, 0, 1, kCloseWidth - 1, kCloseHeight,
                 state == CloseState::Over ? kCloseOverFill : kCloseDownFill);

    // The cross, centred in the area inside the frame.
    const double cx = (kCloseWidth - 1) / 2.0, cy = (kCloseHeight + 1) / 2.0, arm = 4.5, pen = 0.85;
    const Rgba ink = state == CloseState::Normal ? kCloseCross : kCloseLitCross;
    FillShape(c, Capsule(cx - arm, cy - arm, cx + arm, cy + arm, pen), ink);
    FillShape(c, Capsule(cx + arm, cy - arm, cx - arm, cy + arm, pen), ink);

    // Same cut as the background's top-right corner, which this covers.
    RoundCorner(c, Corner::TopRight, kWindowCornerRadius, kFrame, kKeyColour);
    return c;
}
