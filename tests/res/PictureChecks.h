// Small pixel helpers for the skin picture tests.
#pragma once

#include "Canvas.h"

#include <string>

inline bool IsKey(Rgba p) { return p.r == 255 && p.g == 0 && p.b == 255; }

// WCAG contrast ratio of two opaque colours (1 to 21).
double Contrast(Rgba a, Rgba b);

// Pixels equal along a row segment (x0..x1-1 at y) or a column segment.
bool RowUniform(const Canvas& c, int y, int x0, int x1);
bool ColumnUniform(const Canvas& c, int x, int y0, int y1);

// Key pixels of the size x size square at one corner, as a text mask
// ('#' key, '.' other), rows from the outer edge inwards and, within a row,
// columns from the outer edge inwards: the four corners of a symmetric cut
// give the same mask.
std::string CornerKeyMask(const Canvas& c, Corner corner, int size);

// Every key pixel lies in one of the four size x size corner squares.
bool KeyOnlyInCorners(const Canvas& c, int size);

// The corner's cut is convex seen from the corner: the outermost pixel is
// key, and each key pixel has key pixels between it and both outer edges.
bool CornerCutIsRound(const std::string& mask, int size);
