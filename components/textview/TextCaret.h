// A view's selection and where the keys move its caret, and the scroll
// arithmetic of its lines: the rules without a window, so that they are
// tested natively.
#pragma once

#include "TextLines.h"

#include <cstddef>
#include <functional>

// The anchor stays where the selection began; the caret moves.
struct TextSelection {
    size_t anchor = 0;
    size_t caret = 0;

    size_t Start() const { return anchor < caret ? anchor : caret; }
    size_t End() const { return anchor < caret ? caret : anchor; }
    bool Empty() const { return anchor == caret; }
    // Moves the caret; a move without Shift drops the selection.
    void MoveTo(size_t offset, bool bExtend)
    {
        caret = offset;
        if (!bExtend)
            anchor = offset;
    }
};

enum class CaretMove { Left, Right, WordLeft, WordRight, Up, Down, PageUp, PageDown, Home, End, TextStart, TextEnd };

// How a line's columns stand across the view, for the moves that keep the
// caret's x (up, down, a page): x of a column, the column nearest an x.
struct LineGeometry {
    std::function<int(size_t line, size_t column)> xOf;
    std::function<size_t(size_t line, int x)> columnAt;
};

// Where `move` takes the caret from `caret`; `pageLines` lines make a page.
// Left and Right step over a line break and a surrogate pair whole.
size_t MovedCaret(const TextLines& text, size_t caret, CaretMove move, size_t pageLines, const LineGeometry& geometry);

// The first line of the view once it shows `line` as near as possible to
// where it was: unchanged when the line is in view already.
size_t FirstLineShowing(size_t line, size_t firstLine, size_t pageLines);
// The first line at most: the last page ends on the last line.
size_t LastFirstLine(size_t lineCount, size_t pageLines);

// A scroll bar's request, as the view takes it.
enum class ScrollRequest { LineBack, LineOn, PageBack, PageOn, Thumb, ToStart, ToEnd, None };
// The position a request gives on an axis of `page` units out of `total`
// (positions 0 … total - page), from `pos`; `step` units a line, `thumb`
// where a dragged thumb is (the scroll bar's 32-bit track position).
long long ScrolledPosition(ScrollRequest request, long long pos, long long page, long long total, long long step,
                           long long thumb);

// Lines the wheel scrolls for `delta` (120 a notch) with `linesPerNotch`
// from the system, and the rest kept for the next message; a page a notch
// when the system says so (linesPerNotch < 0).
struct WheelScroll {
    long long lines;
    int rest;
};
WheelScroll WheelLines(int delta, int carried, int linesPerNotch, size_t pageLines);
