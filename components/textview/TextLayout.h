// Where a line's characters stand across the view, and back: the widths
// come from the font (a table filled on demand by whoever measures), tabs
// go to the next stop as the edit control sets them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The edit control's default tab stops: every 32 dialog template units,
// 8 average character widths of its font.
inline int TabStopPixels(int averageCharWidth) { return 32 * averageCharWidth / 4; }

class CharWidths {
public:
    // Measures `count` code units from `first` on (none of them a
    // surrogate), one width each.
    using MeasureRange = std::function<void(char16_t first, size_t count, int* widths)>;
    // Measures one character outside the basic plane.
    using MeasurePair = std::function<int(char16_t high, char16_t low)>;

    CharWidths(MeasureRange range, MeasurePair pair);

    // The width of the code unit at `at` of `text`: a surrogate pair's
    // width goes to its first half, 0 to its second.
    int At(std::u16string_view text, size_t at);
    void Forget();

private:
    int Unit(char16_t c)
    {
        const int w = m_widths[c];
        return w >= 0 ? w : Fill(c);
    }
    int Fill(char16_t c);

    MeasureRange m_range;
    MeasurePair m_pair;
    std::vector<std::int16_t> m_widths;  // -1: not measured yet
    std::unordered_map<std::uint32_t, int> m_pairs;
};

// The x of each boundary of the line, from 0: xs[i] before unit i,
// xs[line.size()] after the last.
void LineBoundaries(std::u16string_view line, CharWidths& widths, int tabPixels, std::vector<int>& xs);
int LineWidth(std::u16string_view line, CharWidths& widths, int tabPixels);

// The boundary nearest to x (a click on a character's right half goes
// after it), never between the halves of a surrogate pair.
size_t ColumnAtX(std::u16string_view line, const std::vector<int>& xs, int x);

// The word around `at` for a double click, as [first, second): a run of
// letters, digits, '_' and CJK characters, a run of blanks, or a run of
// other signs.
std::pair<size_t, size_t> WordAt(std::u16string_view line, size_t at);
// Ctrl+Left / Ctrl+Right inside a line: to the start of the word before
// `at`, or of the next word after it (blanks are skipped).
size_t WordStartBefore(std::u16string_view line, size_t at);
size_t WordStartAfter(std::u16string_view line, size_t at);
