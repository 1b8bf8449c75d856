// How much of a result goes into the output pane at a time.
#pragma once

#include <cstddef>
#include <string_view>

// The most one step adds: the pane's append is a copy and a scan for line
// breaks, well under a millisecond for a step of this size, so that the
// window answers between steps; small enough that no step asks for much of
// a 32-bit program's memory at once.
inline constexpr size_t kPaneStepChars = 64 * 1024;

// The length of the first step of `text` handed to the pane: at most
// `limit` characters, ended after the last line break within them where
// there is one, and never between the two halves of a surrogate pair.
size_t PaneStepLength(std::u16string_view text, size_t limit);
