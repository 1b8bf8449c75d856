// A script's result on its way from the work's thread to the output pane.
// The runner hands the text on as it makes it; the window adds it to the end
// of the pane in steps of bounded time, between its other messages, so that
// it keeps answering while a large result goes in (the edit control lays out
// and measures every line it takes: 30 to 50 µs a line under Wine).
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

    // The window's thread. Adds waiting text to the end of the pane until none waits or about
    // `budget` has passed; true when none waits. While `bMoreToCome`, a
    // little text waits a moment for more.
    bool FeedPane(HWND pane, std::chrono::milliseconds budget, bool bMoreToCome);
    bool Empty() const;
    // Before a run, and when the rest is not wanted (the window closes).
    void Clear();

private:
    bool TakeStep(std::u16string& step, size_t limit);
    size_t PendingChars() const;

    mutable std::mutex m_mutex;
    std::deque<std::u16string> m_pieces;
    size_t m_nPendingChars = 0;
    std::chrono::steady_clock::time_point m_lastStep;  // the window's thread
};

// Adds the text at the end of the pane, keeping the user's selection and
// view where they are not at the end.
void AppendToPane(HWND pane, std::u16string_view text);
