/*
 * Places a line's characters in pixels, finds the character at a pixel, and finds the bounds of
 * words. CharWidths asks its two callbacks for a width once and then answers from its tables until
 * Forget. LineBoundaries adds these widths up into the positions that ColumnAtX searches. The word
 * functions use no widths: they compare character classes along the line.
 */
#include "TextLayout.h"

#include <algorithm>

namespace {

constexpr size_t kBlock = 256;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

enum class CharClass { Blank, Word, Sign };

CharClass ClassOf(char16_t c)
{
    if (c == u' ' || c == u'\t' || c == 0x3000)
        return CharClass::Blank;
    // Both halves of a surrogate pair fall under Word, so a word boundary never splits a pair.
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
        (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c >= 0xD800 || (c >= 0xC0 && c < 0x2000))
        return CharClass::Word;
    return CharClass::Sign;
}

}  // namespace

// One entry for each 16-bit value, so a code unit can index the table without a check.
CharWidths::CharWidths(MeasureRange range, MeasurePair pair)
    : m_range(std::move(range)), m_pair(std::move(pair)), m_widths(0x10000, -1)
{
}

// Needed whenever the callbacks would measure differently, as with another font: both tables would
// go on giving the old widths.
void CharWidths::Forget()
{
    std::fill(m_widths.begin(), m_widths.end(), -1);
    m_pairs.clear();
}

int CharWidths::Fill(char16_t c)
{
    // The whole block of 256 around c is measured at once: 'A' (0x41) fills 0 to 0xFF. The
    // surrogate range begins and ends on block borders, so no block mixes the two kinds.
    const size_t first = c / kBlock * kBlock;
    if (first >= 0xD800 && first < 0xE000) {
        m_widths[c] = 0;  // a lone half: measured with its pair, or nothing
        return 0;
    }
    int measured[kBlock] = {};
    m_range(static_cast<char16_t>(first), kBlock, measured);
    // A negative width would read as not measured yet, and one above 0x7FFF would not fit the
    // entry.
    for (size_t i = 0; i < kBlock; ++i)
        m_widths[first + i] = static_cast<std::int16_t>(std::clamp(measured[i], 0, 0x7FFF));
    return m_widths[c];
}

int CharWidths::At(std::u16string_view text, size_t at)
{
    const char16_t c = text[at];
    if (IsHighSurrogate(c) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
        const std::uint32_t key = (static_cast<std::uint32_t>(c) << 16) | text[at + 1];
        const auto it = m_pairs.find(key);
        if (it != m_pairs.end())
            return it->second;
        const int w = std::max(m_pair(c, text[at + 1]), 0);
        m_pairs.emplace(key, w);
        return w;
    }
    return Unit(c);
}

void LineBoundaries(std::u16string_view line, CharWidths& widths, int tabPixels, std::vector<int>& xs)
{
    xs.resize(line.size() + 1);
    int x = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        xs[i] = x;
        // A tab goes to the next stop even when it stands on one: with stops every 64 pixels, 50
        // goes to 64 and 64 to 128.
        if (line[i] == u'\t' && tabPixels > 0)
            x = (x / tabPixels + 1) * tabPixels;
        else
            x += widths.At(line, i);
    }
    xs[line.size()] = x;
}

// The last value LineBoundaries would give, without filling a vector; the two loops must advance x
// alike.
int LineWidth(std::u16string_view line, CharWidths& widths, int tabPixels)
{
    int x = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'\t' && tabPixels > 0)
            x = (x / tabPixels + 1) * tabPixels;
        else
            x += widths.At(line, i);
    }
    return x;
}

// xs must come from LineBoundaries for this same line; widths are not negative, so it is sorted as
// the search needs.
size_t ColumnAtX(std::u16string_view line, const std::vector<int>& xs, int x)
{
    if (line.empty() || x <= 0)
        return 0;
    // The first character whose right edge lies past x.
    const auto it = std::upper_bound(xs.begin() + 1, xs.begin() + static_cast<std::ptrdiff_t>(line.size()) + 1, x);
    if (it == xs.begin() + static_cast<std::ptrdiff_t>(line.size()) + 1)
        return line.size();
    size_t at = static_cast<size_t>(it - xs.begin()) - 1;  // x lies on this character
    // With boundaries 0, 10, 20, an x of 14 gives column 1 and 16 gives 2; the middle, 15, stays
    // at 1.
    if (x - xs[at] > xs[at + 1] - x)
        ++at;
    // Past the first half of a pair (its second has no width of its own):
    // after the pair.
    if (at < line.size() && at > 0 && IsLowSurrogate(line[at]) && IsHighSurrogate(line[at - 1]))
        ++at;
    return at;
}

std::pair<size_t, size_t> WordAt(std::u16string_view line, size_t at)
{
    if (line.empty())
        return {0, 0};
    // A position past the end takes the line's last run.
    at = std::min(at, line.size() - 1);
    const CharClass kind = ClassOf(line[at]);
    size_t first = at, last = at + 1;
    while (first > 0 && ClassOf(line[first - 1]) == kind)
        --first;
    while (last < line.size() && ClassOf(line[last]) == kind)
        ++last;
    return {first, last};
}

size_t WordStartBefore(std::u16string_view line, size_t at)
{
    at = std::min(at, line.size());
    // Blanks first, then one run: in "foo  bar", 7 goes to 5, and 5 goes to 0.
    while (at > 0 && ClassOf(line[at - 1]) == CharClass::Blank)
        --at;
    if (at == 0)
        return 0;
    const CharClass kind = ClassOf(line[at - 1]);
    while (at > 0 && ClassOf(line[at - 1]) == kind)
        --at;
    return at;
}

size_t WordStartAfter(std::u16string_view line, size_t at)
{
    if (at >= line.size())
        return line.size();
    const CharClass kind = ClassOf(line[at]);
    // Signs are a stop of their own: in "foo, bar", 0 goes to 3 and 3 to 5. From a blank this loop
    // does nothing.
    while (at < line.size() && ClassOf(line[at]) == kind && kind != CharClass::Blank)
        ++at;
    while (at < line.size() && ClassOf(line[at]) == CharClass::Blank)
        ++at;
    return at;
}
