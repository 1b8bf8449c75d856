// A read-only view's text, kept once, with the offset where each line
// starts: what a view needs to draw only the lines in view and to find the
// line of any offset, whatever the text's size.
//
// The text lies in blocks of about 64 Ki characters, each holding whole
// lines (a longer line has a block of its own): no block is ever copied as
// the text grows, none asks for a large piece of a 32-bit program's
// address space, and every line can still be read as one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextLines {
public:
    TextLines();

    void Assign(std::u16string_view text);
    void Append(std::u16string_view text);
    // Replaces [from, to) (clamped to the text) by `text`.
    void Replace(size_t from, size_t to, std::u16string_view text);

    size_t Length() const { return m_length; }
    char16_t At(size_t offset) const;
    // Copies [from, to) (clamped) to `out`, which has room for it; the
    // number of units copied.
    size_t CopyOut(size_t from, size_t to, char16_t* out) const;
    std::u16string Copy(size_t from, size_t to) const;

    // A line ends at LF (a CR before it belongs to the break); the text has
    // one line more than it has LFs.
    size_t LineCount() const { return m_starts.size(); }
    size_t LineStart(size_t line) const { return m_starts[line]; }
    // Where the line's own characters end, before its break.
    size_t LineEnd(size_t line) const;
    // The line's own characters, without its break.
    std::u16string_view Line(size_t line) const;
    // The line that holds `offset` (a break belongs to the line it ends).
    size_t LineOf(size_t offset) const;

    // What the text and its index hold in memory.
    size_t MemoryBytes() const;

private:
    struct Block {
        size_t start = 0;  // the text's offset of text[0]
        std::vector<char16_t> text;
    };

    const Block& BlockOf(size_t offset) const;
    void AppendToLastLine(std::u16string_view piece);
    void ReserveBreaks(std::u16string_view piece);
    void IndexBreaks(size_t from, std::u16string_view piece);

    std::vector<Block> m_blocks;
    std::vector<std::uint32_t> m_starts;
    size_t m_length = 0;
};
