/*
 * Works out where the caret goes for a move and where a view stands after a scroll request or a
 * turn of the wheel. MovedCaret limits the caret to the text, finds its line and passes the move
 * to the step, word or line helpers. The scroll functions are plain arithmetic on lines or units
 * and never read the text. Nothing is stored: the caller keeps the results, including the wheel's
 * rest, and passes them in again.
 */
#include "TextCaret.h"

#include "TextLayout.h"

#include <algorithm>

namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

size_t StepLeft(const TextLines& text, size_t caret)
{
    if (caret == 0)
        return 0;
    const size_t line = text.LineOf(caret);
    // A line start other than 0 has a line before it, so line - 1 cannot wrap. LineEnd leaves out
    // the break: in "ab\r\ncd" the caret goes from 4 to 2.
    if (caret == text.LineStart(line))
        return text.LineEnd(line - 1);  // over the break
    size_t at = caret - 1;
    if (at > 0 && IsLowSurrogate(text.At(at)) && IsHighSurrogate(text.At(at - 1)))
        --at;
    return at;
}

size_t StepRight(const TextLines& text, size_t caret)
{
    const size_t line = text.LineOf(caret);
    // Not just equality: a caret between CR and LF lies past the line's end and also goes to the
    // next line.
    if (caret >= text.LineEnd(line))
        return line + 1 < text.LineCount() ? text.LineStart(line + 1) : text.Length();
    size_t at = caret + 1;
    if (at < text.Length() && IsLowSurrogate(text.At(at)) && IsHighSurrogate(text.At(at - 1)))
        ++at;
    return at;
}

// A move past the first or last line stops on that line. The x is taken anew from the given column
// at each call.
size_t OnLine(const TextLines& text, size_t fromLine, size_t fromColumn, long long lines, const LineGeometry& g)
{
    const long long last = static_cast<long long>(text.LineCount()) - 1;
    const auto to = static_cast<size_t>(std::clamp(static_cast<long long>(fromLine) + lines, 0LL, last));
    const int x = g.xOf(fromLine, fromColumn);
    // Keeps the caret out of the line break, whatever column the geometry answers.
    const size_t column = std::min(g.columnAt(to, x), text.LineEnd(to) - text.LineStart(to));
    return text.LineStart(to) + column;
}

}  // namespace

size_t MovedCaret(const TextLines& text, size_t caret, CaretMove move, size_t pageLines, const LineGeometry& geometry)
{
    caret = std::min(caret, text.Length());
    const size_t line = text.LineOf(caret);
    const size_t start = text.LineStart(line);
    // At least one line, so that a page move still moves in a view too low for a whole line.
    const long long page = static_cast<long long>(std::max<size_t>(pageLines, 1));
    switch (move) {
    case CaretMove::Left: return StepLeft(text, caret);
    case CaretMove::Right: return StepRight(text, caret);
    case CaretMove::WordLeft:
        if (caret == start)
            return StepLeft(text, caret);
        // The word functions count columns within one line, hence the line start taken off and
        // added again; crossing a break is left to StepLeft and StepRight.
        return start + WordStartBefore(text.Line(line), caret - start);
    case CaretMove::WordRight:
        if (caret >= text.LineEnd(line))
            return StepRight(text, caret);
        return start + WordStartAfter(text.Line(line), caret - start);
    case CaretMove::Up: return OnLine(text, line, caret - start, -1, geometry);
    case CaretMove::Down: return OnLine(text, line, caret - start, 1, geometry);
    case CaretMove::PageUp: return OnLine(text, line, caret - start, -page, geometry);
    case CaretMove::PageDown: return OnLine(text, line, caret - start, page, geometry);
    case CaretMove::Home: return start;
    case CaretMove::End: return text.LineEnd(line);
    case CaretMove::TextStart: return 0;
    case CaretMove::TextEnd: return text.Length();
    }
    return caret;
}

size_t FirstLineShowing(size_t line, size_t firstLine, size_t pageLines)
{
    pageLines = std::max<size_t>(pageLines, 1);
    if (line < firstLine)
        return line;
    if (line >= firstLine + pageLines)
        return line - pageLines + 1;
    return firstLine;
}

size_t LastFirstLine(size_t lineCount, size_t pageLines)
{
    pageLines = std::max<size_t>(pageLines, 1);
    return lineCount > pageLines ? lineCount - pageLines : 0;
}

long long ScrolledPosition(ScrollRequest request, long long pos, long long page, long long total, long long step,
                           long long thumb)
{
    const long long last = std::max(total - page, 0LL);
    long long to = pos;
    switch (request) {
    case ScrollRequest::LineBack: to = pos - step; break;
    case ScrollRequest::LineOn: to = pos + step; break;
    case ScrollRequest::PageBack: to = pos - std::max(page, 1LL); break;
    case ScrollRequest::PageOn: to = pos + std::max(page, 1LL); break;
    case ScrollRequest::Thumb: to = thumb; break;
    case ScrollRequest::ToStart: to = 0; break;
    case ScrollRequest::ToEnd: to = last; break;
    case ScrollRequest::None: break;
    }
    // Applies to None too, so a position left beyond the end by a shrunken total comes back. With
    // total 100 and page 30, PageOn from 60 stops at 70.
    return std::clamp(to, 0LL, last);
}

WheelScroll WheelLines(int delta, int carried, int linesPerNotch, size_t pageLines)
{
    const int all = delta + carried;
    // Three deltas of 40 carry 40, then 80, then make one notch. Division truncates towards zero,
    // so the rest keeps its sign: -150 gives -1 notch and a rest of -30.
    const int notches = all / 120;
    const int rest = all - notches * 120;
    const long long perNotch = linesPerNotch < 0 ? static_cast<long long>(std::max<size_t>(pageLines, 1))
                                                 : static_cast<long long>(linesPerNotch);
    // The wheel turned away from the user (delta > 0) scrolls back.
    return {-notches * perNotch, rest};
}
