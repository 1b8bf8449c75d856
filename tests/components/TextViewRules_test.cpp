// The output pane's rules without a window: the line index, where
// characters stand and which one a point hits, the caret's moves, scrolling.
#include "TextCaret.h"
#include "TextLayout.h"
#include "TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines of `text` split at LF, a CR before it left out, as a reference.
std::vector<std::u16string> SplitLines(const std::u16string& text)
{
    // Starts with one empty line, so empty text has one line and the count is the number of LFs
    // plus one. "a\nb\rc\r\n\r\n" gives four: "a", "b\rc" and two empty ones.
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'\n') {
            // A CR is dropped only when an LF follows directly; a lone CR stays in its line as an
            // ordinary character.
            if (!lines.back().empty() && lines.back().back() == u'\r')
                lines.back().pop_back();
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Checks the index against the plain split: the length and the whole text first, then for each
// line its start, its content without the break, and the way back from a position to the line.
void ExpectLines(const TextLines& t, const std::u16string& text)
{
    ASSERT_EQ(t.Length(), text.size());
    EXPECT_EQ(t.Copy(0, t.Length()), text);
    const auto lines = SplitLines(text);
    ASSERT_EQ(t.LineCount(), lines.size());
    size_t start = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        ASSERT_EQ(t.LineStart(l), start) << l;
        EXPECT_EQ(std::u16string(t.Line(l)), lines[l]) << l;
        EXPECT_EQ(t.LineOf(start), l);
        // Moves from the line's start to its LF, and the increment below steps past it to the next
        // start. The last line has no LF, which ends the loop.
        start = text.find(u'\n', start);
        if (start == std::u16string::npos)
            break;
        EXPECT_EQ(t.LineOf(start), l) << "the break belongs to its line";
        ++start;
    }
}

// Widths of a font where ASCII is 6 wide, other characters 12, a pair 14.
CharWidths FixedWidths()
{
    // The first callback fills the widths of `count` consecutive characters beginning at `first`;
    // the second gives the width of a surrogate pair as a whole.
    return CharWidths(
        [](char16_t first, size_t count, int* widths) {
            for (size_t i = 0; i < count; ++i)
                widths[i] = first + i < 0x80 ? 6 : 12;
        },
        [](char16_t, char16_t) { return 14; });
}

TEST(TextLines, TheIndexFollowsAppendsOfAnySizeAcrossBlocks)
{
    std::u16string row = u"XS2024060439\t2024-06-01 顺达物流有限公司 0.0\r\n";
    std::u16string longLine(150000, u'x');  // longer than a block
    const struct {
        const char* what;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {"nothing", {}},
        {"one line without an end", {u"abc"}},
        {"a line ended, an empty last line", {u"abc\r\n"}},
        {"a bare LF and a lone CR", {u"a\nb\rc\r\n\r\n"}},
        {"a break split between pieces", {u"a\r", u"\nb"}},
        {"a line longer than a block, grown in pieces", {u"head\r\n", longLine, longLine, u"\r\ntail"}},
        {"rows past many blocks", std::vector<std::u16string>(20000, row)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TextLines t;
        std::u16string all;
        // Appending in pieces and assigning the whole text at once must lead to the same index.
        // The split break is the delicate case: the CR ends one piece and its LF begins the next.
        for (const auto& p : c.pieces) {
            t.Append(p);
            all += p;
        }
        ExpectLines(t, all);
        TextLines once;
        once.Assign(all);
        ExpectLines(once, all);
    }
}

TEST(TextLines, KeepsAtMostAboutThreeBytesACharacter)
{
    TextLines t;
    const std::u16string row = u"XS20240604391 2024-06-01 顺达物流有限公司 0.0 \r\n";
    for (int i = 0; i < 100000; ++i)
        t.Append(row);
    // The 100000 rows of 40 characters make 4,000,000 characters, which take 8,000,000 bytes as
    // char16_t. The limit leaves one more byte a character, plus a fixed 256 KiB, for the index
    // and spare room.
    EXPECT_LE(t.MemoryBytes(), 3 * t.Length() + 256 * 1024);
}

TEST(TextLines, AReplacementInTheMiddleIsIndexedAnew)
{
    TextLines t;
    t.Assign(u"one\r\ntwo\r\nthree");
    // The second argument is an end position, not a count: 5 to 8 covers just "two" and leaves its
    // CR LF in place. The new text brings a break of its own, so three lines become four.
    t.Replace(5, 8, u"2\r\n2b");
    ExpectLines(t, u"one\r\n2\r\n2b\r\nthree");
}

TEST(TextLayout, TabsGoToTheNextStopAndEachCharacterHasItsWidth)
{
    auto widths = FixedWidths();
    const int tab = TabStopPixels(6);
    EXPECT_EQ(tab, 48);
    // There is one boundary more than there are code units. Eight x end at 48, already on a stop,
    // so the tab goes on to 96. The two units of a pair share the boundary after it, hence 20
    // twice.
    const struct {
        std::u16string line;
        std::vector<int> xs;
    } cases[] = {
        {u"a\tb", {0, 6, 48, 54}},
        {u"xxxxxxxx\tc", {0, 6, 12, 18, 24, 30, 36, 42, 48, 96, 102}},  // on a stop: to the next
        {u"中文\tz", {0, 12, 24, 48, 54}},
        {u"\t\t", {0, 48, 96}},
        {u"a\U0001F600b", {0, 6, 20, 20, 26}},  // a pair is one character
    };
    for (const auto& c : cases) {
        std::vector<int> xs;
        LineBoundaries(c.line, widths, tab, xs);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(LineWidth(c.line, widths, tab), c.xs.back());
    }
}

TEST(TextLayout, APointHitsTheNearestBoundaryNeverInsideAPair)
{
    auto widths = FixedWidths();
    // The middle between two boundaries decides. In "a\tb" the tab runs from 6 to 48 with its
    // middle at 27, so 20 gives column 1 and 30 gives column 2. The pair runs from 6 to 20, so 14
    // gives column 3, never 2.
    const struct {
        std::u16string line;
        int x;
        size_t column;
    } cases[] = {
        {u"abc", -5, 0},  {u"abc", 2, 0},    {u"abc", 4, 1},     {u"abc", 8, 1},  {u"abc", 100, 3},
        {u"中文", 5, 0},  {u"中文", 7, 1},   {u"中文", 19, 2},   {u"a\tb", 20, 1}, {u"a\tb", 30, 2},
        {u"a\U0001F600b", 12, 1}, {u"a\U0001F600b", 14, 3}, {u"", 10, 0},
    };
    for (const auto& c : cases) {
        std::vector<int> xs;
        LineBoundaries(c.line, widths, 48, xs);
        EXPECT_EQ(ColumnAtX(c.line, xs, c.x), c.column) << c.x;
    }
}

TEST(TextLayout, WordsForADoubleClickAndCtrlArrows)
{
    const std::u16string line = u"select 1; 执行成功。 a_b";
    // Punctuation and the space after a word are stretches of their own, while an underscore
    // belongs to the word. Position 17 is the underscore of a_b, which spans 16 to 19.
    const struct {
        size_t at;
        size_t first, last;
    } words[] = {{0, 0, 6}, {5, 0, 6}, {6, 6, 7}, {7, 7, 8}, {8, 8, 9}, {10, 10, 14}, {14, 14, 15}, {17, 16, 19}};
    for (const auto& w : words)
        EXPECT_EQ(WordAt(line, w.at), std::make_pair(w.first, w.last)) << w.at;
    // Moving forward skips the space after the word: from 0 past "select " to 7. At the end of the
    // line, 19, the position stays where it is.
    EXPECT_EQ(WordStartAfter(line, 0), 7u);
    EXPECT_EQ(WordStartAfter(line, 7), 8u);
    EXPECT_EQ(WordStartBefore(line, 7), 0u);
    EXPECT_EQ(WordStartBefore(line, 19), 16u);
    EXPECT_EQ(WordStartAfter(line, 19), 19u);
}

TEST(TextCaret, KeysMoveTheCaretByCharactersWordsLinesAndPages)
{
    TextLines t;
    t.Assign(u"abc def\r\n中文\r\n\r\nxy\U0001F600\r\nlast");
    // Lines start at 0, 9, 13, 15, 21.
    auto widths = FixedWidths();
    std::vector<int> xs;
    // Two callbacks turn a column into an x and back, so vertical moves keep the pixel position,
    // not the column. Both refill the shared `xs` and capture by reference, so `t`, `widths` and
    // `xs` must outlive `g`.
    const LineGeometry g{[&](size_t line, size_t column) {
                             LineBoundaries(t.Line(line), widths, 48, xs);
                             // A column past the end of the line is held at its last boundary.
                             return xs[std::min(column, xs.size() - 1)];
                         },
                         [&](size_t line, int x) {
                             LineBoundaries(t.Line(line), widths, 48, xs);
                             return ColumnAtX(t.Line(line), xs, x);
                         }};
    // From 2, x is 12, so Down lands after the first wide character, at 10. From 6, x is 36,
    // beyond the second line, so Down stops at its end, 11. Right from 7 crosses CR LF in one step
    // to 9, and 17 to 19 crosses a pair.
    const struct {
        size_t from;
        CaretMove move;
        size_t to;
    } cases[] = {
        {0, CaretMove::Left, 0},        {7, CaretMove::Right, 9},      {9, CaretMove::Left, 7},
        {17, CaretMove::Right, 19},     {19, CaretMove::Left, 17},     {0, CaretMove::WordRight, 4},
        {4, CaretMove::WordLeft, 0},    {7, CaretMove::WordRight, 9},  {2, CaretMove::Down, 10},
        {10, CaretMove::Up, 2},         {6, CaretMove::Down, 11},      {11, CaretMove::Down, 13},
        {25, CaretMove::Down, 25},      {1, CaretMove::Up, 1},         {2, CaretMove::PageDown, 17},
        {17, CaretMove::PageUp, 2},     {10, CaretMove::Home, 9},      {9, CaretMove::End, 11},
        {10, CaretMove::TextStart, 0},  {10, CaretMove::TextEnd, 25},  {22, CaretMove::PageDown, 22},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MovedCaret(t, c.from, c.move, 3, g), c.to) << c.from << " move " << static_cast<int>(c.move);

    TextSelection sel;
    sel.MoveTo(5, false);
    // Extending keeps the anchor at 5 while the caret goes to 2; Start and End are in text order
    // even though the caret comes first.
    sel.MoveTo(2, true);
    EXPECT_EQ(sel.Start(), 2u);
    EXPECT_EQ(sel.End(), 5u);
    sel.MoveTo(7, false);
    EXPECT_TRUE(sel.Empty());
}

TEST(TextScroll, TheViewShowsTheCaretAndScrollsWithin32BitPositions)
{
    EXPECT_EQ(FirstLineShowing(5, 10, 20), 5u);
    EXPECT_EQ(FirstLineShowing(15, 10, 20), 10u);
    EXPECT_EQ(FirstLineShowing(40, 10, 20), 21u);
    EXPECT_EQ(LastFirstLine(1000000, 20), 999980u);
    EXPECT_EQ(LastFirstLine(5, 20), 0u);
    // Positions are held between 0 and 999980, the total less a page. The thumb at 700000 is
    // beyond what 16 bits can hold and must still arrive unchanged.
    const long long total = 1000000, page = 20;
    const struct {
        ScrollRequest request;
        long long pos, thumb, to;
    } cases[] = {
        {ScrollRequest::LineOn, 0, 0, 1},          {ScrollRequest::LineBack, 0, 0, 0},
        {ScrollRequest::PageOn, 100, 0, 120},      {ScrollRequest::PageBack, 10, 0, 0},
        {ScrollRequest::Thumb, 0, 700000, 700000}, {ScrollRequest::Thumb, 0, 2000000, 999980},
        {ScrollRequest::ToEnd, 0, 0, 999980},      {ScrollRequest::ToStart, 5000, 0, 0},
        {ScrollRequest::LineOn, 999980, 0, 999980},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrolledPosition(c.request, c.pos, page, total, 1, c.thumb), c.to);

    // Three lines a notch by default; what is left of a notch waits.
    EXPECT_EQ(WheelLines(-120, 0, 3, 20).lines, 3);
    EXPECT_EQ(WheelLines(240, 0, 3, 20).lines, -6);
    // Half a notch would be a line and a half, yet nothing moves; the rest is handed to the next
    // call, which completes the notch and scrolls all three lines.
    const WheelScroll half = WheelLines(-60, 0, 3, 20);
    EXPECT_EQ(half.lines, 0);
    EXPECT_EQ(WheelLines(-60, half.rest, 3, 20).lines, 3);
    EXPECT_EQ(WheelLines(-120, 0, -1, 20).lines, 20);  // a page a notch
}

}  // namespace
