// How much of a result goes into the output pane at a time.
#pragma once

#include <cstddef>
#include <string_view>

// The smallest step. Under Wine each EM_REPLACESEL costs about 10 ms however
// little it adds, and each new line 0.1 to 0.4 ms (every new line is laid
// out on a device context of its own, trips to the wine server each), and
// the paint after it lays out the lines in view again: 4 Ki characters,
// about 65 lines of a script's result, keep a step and its paint each well
// within 100 ms even while the wine server is slow to answer (steps of 8 Ki
// took up to 170 ms then).
inline constexpr size_t kPaneStepChars = 4 * 1024;

// The most one step adds to a pane that holds `paneLength` characters:
// clamp(paneLength / 128, 4 Ki, 256 Ki). Each change also costs Wine's edit
// passes over its whole text (about 0.1 s at 400,000 lines): on a large text
// the steps grow with it, so that those passes stay a fair part of the time.
// A step then takes longer than the 100 ms the window otherwise answers
// within.
size_t PaneStepLimit(size_t paneLength);

// The length of the first step of `text` handed to the pane: at most
// `limit` characters, ended after the last line break within them where
// there is one, and never between the two halves of a surrogate pair.
size_t PaneStepLength(std::u16string_view text, size_t limit);
