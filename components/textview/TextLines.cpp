/*
 * Stores a text in blocks of UTF-16 units, with an index of the offsets at which its lines start.
 * A line always lies whole in one block, which lets Line return a view without copying; such a
 * view holds only until the text next changes. Append fills the last block while there is room,
 * and otherwise goes line by line, moving an unfinished line to a new block where needed. Readers
 * find the line in m_starts and the block by its start, both by binary search.
 */
#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockChars = 64 * 1024;

}  // namespace

// Leaves one empty block and one line start, which the other methods count on: there is always a
// last block, and an empty text has one line.
TextLines::TextLines() { Assign({}); }

// The text must not be a view into this object, since the blocks are cleared before it is read.
void TextLines::Assign(std::u16string_view text)
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_length = 0;
    m_blocks.emplace_back();
    // Between 256 and 65536 units: a text of up to 65536 fits the first block and takes Append's
    // short way.
    m_blocks.back().text.reserve(std::min(kBlockChars, std::max<size_t>(text.size(), 256)));
    Append(text);
}

void TextLines::Append(std::u16string_view text)
{
    // Line by line only where the last block cannot take it all.
    Block& last = m_blocks.back();
    // Measured against the capacity, so the insert cannot reallocate; ReserveBreaks is then the
    // only step that can run out of memory, and it comes first.
    if (last.text.size() + text.size() <= last.text.capacity()) {
        ReserveBreaks(text);
        last.text.insert(last.text.end(), text.begin(), text.end());
        IndexBreaks(m_length, text);
        m_length += text.size();
        return;
    }
    while (!text.empty()) {
        const size_t lf = text.find(u'\n');
        const size_t n = lf == std::u16string_view::npos ? text.size() : lf + 1;
        AppendToLastLine(text.substr(0, n));
        text.remove_prefix(n);
    }
}

// `piece` has at most one LF, at its end.
void TextLines::AppendToLastLine(std::u16string_view piece)
{
    Block* last = &m_blocks.back();
    if (last->text.size() + piece.size() > last->text.capacity()) {
        const size_t lineStart = m_starts.back();
        // The units of the unfinished last line. If 65000 units end in a line of 200 and a piece
        // of 1000 does not fit, the 200 move to a new block and the old one keeps 64800.
        const size_t partial = m_length - lineStart;
        const size_t need = partial + piece.size();
        if (partial == last->text.size()) {
            // The block holds this line alone: it grows, by a quarter at a time.
            last->text.reserve(std::max(need, partial + partial / 4));
        } else {
            // The line so far moves to a block of its own (room for it first,
            // so that nothing has moved when memory runs out).
            if (m_blocks.size() == m_blocks.capacity())
                m_blocks.reserve(m_blocks.size() + m_blocks.size() / 2 + 8);
            // Taken again because the reserve may have moved the blocks.
            last = &m_blocks.back();
            Block next;
            next.start = lineStart;
            next.text.reserve(std::max(kBlockChars, need));
            next.text.assign(last->text.end() - static_cast<std::ptrdiff_t>(partial), last->text.end());
            // Cut only after the copy above, which reads this tail. The push_back that follows has
            // its room already.
            last->text.resize(last->text.size() - partial);
            m_blocks.push_back(std::move(next));
            last = &m_blocks.back();
        }
    }
    ReserveBreaks(piece);
    last->text.insert(last->text.end(), piece.begin(), piece.end());
    IndexBreaks(m_length, piece);
    m_length += piece.size();
}

// Room for the piece's line starts before the piece goes in: a text that
// does not fit in memory leaves the text and its index as they were.
void TextLines::ReserveBreaks(std::u16string_view piece)
{
    // Counted beforehand so that the push_back calls in IndexBreaks need no memory. Growing by a
    // quarter and 64 spares most small appends a reallocation.
    const auto breaks = static_cast<size_t>(std::count(piece.begin(), piece.end(), u'\n'));
    if (m_starts.size() + breaks > m_starts.capacity())
        m_starts.reserve(std::max(m_starts.size() + breaks, m_starts.size() + m_starts.size() / 4 + 64));
}

// `from` is the text's length before the piece, so m_length may be raised only afterwards.
// "ab\ncd" appended at 10 adds the start 13.
void TextLines::IndexBreaks(size_t from, std::u16string_view piece)
{
    for (size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] == u'\n')
            m_starts.push_back(static_cast<std::uint32_t>(from + i + 1));
    }
}

void TextLines::Replace(size_t from, size_t to, std::u16string_view text)
{
    from = std::min(from, m_length);
    to = std::clamp(to, from, m_length);
    if (from == m_length) {
        Append(text);
        return;
    }
    // Anywhere but at the end the whole text is rebuilt, at a cost that grows with its length.
    // Both parts are copied out first because Assign clears the blocks.
    const std::u16string after = Copy(to, m_length);
    std::u16string whole = Copy(0, from);
    whole.append(text);
    whole.append(after);
    Assign(whole);
}

const TextLines::Block& TextLines::BlockOf(size_t offset) const
{
    const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                                     [](size_t at, const Block& b) { return at < b.start; });
    // The first block starts at 0, so the search never returns the beginning. An offset equal to
    // the length gives the last block.
    return *(it - 1);
}

char16_t TextLines::At(size_t offset) const
{
    if (offset >= m_length)
        return 0;
    const Block& b = BlockOf(offset);
    return b.text[offset - b.start];
}

// `out` needs room for the clamped range; the count returned is the number of units written, with
// no terminator.
size_t TextLines::CopyOut(size_t from, size_t to, char16_t* out) const
{
    from = std::min(from, m_length);
    to = std::clamp(to, from, m_length);
    size_t at = from;
    while (at < to) {
        const Block& b = BlockOf(at);
        // Up to the end of this block at most; the next turn goes on in the following one.
        const size_t n = std::min(to, b.start + b.text.size()) - at;
        std::memcpy(out + (at - from), b.text.data() + (at - b.start), n * sizeof(char16_t));
        at += n;
    }
    return to - from;
}

std::u16string TextLines::Copy(size_t from, size_t to) const
{
    from = std::min(from, m_length);
    to = std::clamp(to, from, m_length);
    std::u16string out(to - from, u'\0');
    CopyOut(from, to, out.data());
    return out;
}

size_t TextLines::LineEnd(size_t line) const
{
    if (line + 1 >= m_starts.size())
        return m_length;
    size_t end = m_starts[line + 1] - 1;  // the LF
    if (end > m_starts[line] && At(end - 1) == u'\r')
        --end;
    return end;
}

// `line` must be below the line count; it is not checked.
std::u16string_view TextLines::Line(size_t line) const
{
    const size_t start = m_starts[line];
    const Block& b = BlockOf(start);
    return {b.text.data() + (start - b.start), LineEnd(line) - start};
}

size_t TextLines::LineOf(size_t offset) const
{
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return static_cast<size_t>(it - m_starts.begin()) - 1;
}

size_t TextLines::MemoryBytes() const
{
    size_t bytes = m_blocks.capacity() * sizeof(Block) + m_starts.capacity() * sizeof(std::uint32_t);
    for (const Block& b : m_blocks)
        bytes += b.text.capacity() * sizeof(char16_t);
    return bytes;
}
