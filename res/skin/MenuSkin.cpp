// How the menu painting reads these pictures, and the layout chosen for it
// (frame band F = 3, frame corners K = 6 x 6, content margins 26/6/6/6, item
// caps c = 5):
//
// menu_item_background.bmp, 48 x 48: a rounded rectangle. Column/row 0 is
//   the border, everything else the menu body colour. The window frame takes
//   the 6 x 6 corners unchanged and tiles the 3-pixel edge strips, so the
//   strips are uniform along their length; the corners are cut round
//   (radius 4) with the key colour, which shapes the menu window, and the key
//   stays inside the 3-pixel band (the corners' inner 3 x 3 part is client
//   background). The client background stretches the content area (3..45 both
//   ways) in nine parts, and each unselected item copies rows 6..6+24 of it
//   (icon column 3..29, stretched strip 29..31, right part 39..45): the
//   content area is one colour, so items, gaps and margins look the same
//   wherever they fall. Rows 6..30 lie inside the content area.
// menu_item_hot.bmp, 40 x 24: the selected item, drawn in three slices at its
//   own height (which is every item's height): caps 0..5 and 35..40 with the
//   key colour, middle stretched from columns 5..7. A rounded highlight inset
//   2 pixels left and right and 1 top and bottom; around it the caps are key
//   (the unselected backdrop shows) and the middle's rows 0 and 23 are the body
//   colour. Light enough for the black selected text.
// menu_sep.bmp, 40 x 7: a separator row. Caps with the key colour except on
//   the line row, where the line fades in; middle (columns 5..7, stretched) the
//   body colour with the line on row 3.
// menu_item_pup.bmp, 16 x 15: the submenu arrow, right-aligned and centred
//   in the item, recoloured by XOR with the system's menu-text colour: so it is
//   pure black on the key colour, no anti-aliasing (a grey would XOR into a
//   stray colour). A right-pointing triangle, columns 6..9, rows 4..10.
#include "MenuSkin.h"

#include "SkinLayout.h"

using namespace skin;

// The painting's cuts fall where this layout expects them.
static_assert(kMenuCornerRadius <= kMenuCorner, "the rounded cut stays in the frame corners");
static_assert(kMenuContentInset + kMenuItemHeight <= kMenuBkHeight - kMenuFrame,
              "an item's backdrop rows lie in the content area");
static_assert(kMenuFrame + kMenuContentLeft + 2 <= kMenuBkWidth - kMenuFrame - kMenuContentInset,
              "icon column, stretched strip and right part side by side");
static_assert(kMenuHotWidth >= 2 * kMenuCapWidth + 2 && kMenuSepWidth >= 2 * kMenuCapWidth + 2,
              "two caps and the 2-column middle");

Canvas DrawMenuBackground()
{
    Canvas c(kMenuBkWidth, kMenuBkHeight, kMenuBody);
    FillRect(c, 0, 0, kMenuBkWidth, 1, kMenuBorder);
    FillRect(c, 0, kMenuBkHeight - 1, kMenuBkWidth, kMenuBkHeight, kMenuBorder);
    FillRect(c, 0, 0, 1, kMenuBkHeight, kMenuBorder);
    FillRect(c, kMenuBkWidth - 1, 0, kMenuBkWidth, kMenuBkHeight, kMenuBorder);
    for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
        RoundCorner(c, corner, kMenuCornerRadius, kMenuBorder, kKeyColour);
    return c;
}

// Transparent pixels become `outside` in the caps and `gap` in the middle;
// partly covered ones are laid over the body colour.
static void Flatten(Canvas& c, Rgba outside, Rgba gap)
{
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            const Rgba p = c.At(x, y);
            const bool cap = x < kMenuCapWidth || x >= c.Width() - kMenuCapWidth;
            if (p.a == 0) {
                c.Set(x, y, cap ? outside : gap);
            } else if (p.a < 255) {
                c.Set(x, y, Over(p, kMenuBody));
            }
        }
}

Canvas DrawMenuHot()
{
    const int w = kMenuHotWidth, h = kMenuItemHeight;
    Canvas c(w, h);
    const double x0 = 2, y0 = 1, x1 = w - 2, y1 = h - 1, r = 3;
    auto gradient = [&](int, int y) { return Mix(kMenuHotTop, kMenuHotBottom, (y - y0 - 1) / (y1 - y0 - 3)); };
    FillShape(c, RoundedBox(x0, y0, x1, y1, r), kMenuHotBorder);
    for (int y = 0; y < h; ++y)  // the fill replaces the border inside it, coverage and all
        for (int x = 0; x < w; ++x)
            if (c.At(x, y).a != 0 && RoundedBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, r - 1)(x + 0.5, y + 0.5))
                c.Set(x, y, gradient(x, y));
    Flatten(c, kKeyColour, kMenuBody);
    return c;
}

Canvas DrawMenuSeparator()
{
    const int w = kMenuSepWidth, h = kMenuSepHeight, line = h / 2;
    Canvas c(w, h);
    FillRect(c, kMenuCapWidth, 0, w - kMenuCapWidth, h, kMenuBody);
    FillRect(c, kMenuCapWidth, line, w - kMenuCapWidth, line + 1, kMenuSepLine);
    // The line fades in over the caps; the rest of the caps is key.
    const double fade[kMenuCapWidth] = {0, 0, 0.35, 0.7, 1.0};
    for (int i = 0; i < kMenuCapWidth; ++i) {
        const Rgba ink = Mix(kMenuBody, kMenuSepLine, fade[i]);
        c.Set(i, line, fade[i] > 0 ? ink : kKeyColour);
        c.Set(w - 1 - i, line, fade[i] > 0 ? ink : kKeyColour);
    }
    Flatten(c, kKeyColour, kMenuBody);
    return c;
}

Canvas DrawMenuArrow()
{
    Canvas c(kMenuArrowWidth, kMenuArrowHeight, kKeyColour);
    const int left = 6, half = 3, middle = kMenuArrowHeight / 2;
    for (int dy = -half; dy <= half; ++dy)
        FillRect(c, left, middle + dy, left + half + 1 - (dy < 0 ? -dy : dy), middle + dy + 1, kMenuArrow);
    return c;
}
