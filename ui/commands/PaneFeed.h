// A script's result on its way from the work's thread to the output pane.
// The runner hands the text on as it makes it; the window adds it to the end
// of the pane in steps, between its other messages, so that it keeps
// answering while a large result goes in. The pane keeps its text with an
// index of lines and draws only the lines in view, so that a step costs
// little more than the copy of its text.
#pragma once

#include <windows.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>

class CPaneFeed {
public:
    // The work's thread.
    void Write(std::u16string_view text);

    // The window's thread. Adds waiting text to the end of the pane until
    // none waits or about `budget` has passed; true when none waits.
    bool FeedPane(HWND pane, std::chrono::milliseconds budget);
    bool Empty() const;
    // Before a run, and when the rest is not wanted (the window closes).
    void Clear();

private:
    bool TakeStep(std::u16string& step);

    mutable std::mutex m_mutex;
    std::deque<std::u16string> m_pieces;
    size_t m_nFrontTaken = 0;  // what the pane has of the first piece
};

// Adds the text at the end of the pane, which follows it down unless the
// user's selection or view is elsewhere.
void AppendToPane(HWND pane, std::u16string_view text);
