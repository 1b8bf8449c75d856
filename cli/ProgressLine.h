// A progress line on a terminal's standard error, for work that takes a
// while: rewritten in place (\r), at most every interval (kInterval unless
// told), and wiped when the work is done or other output is about to appear.
// Never on standard output.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{200};

    // Nothing shows before the interval has passed from `start`: quick work
    // leaves no trace.
    ProgressLine(std::ostream& err, Clock::time_point start,
                 std::chrono::milliseconds interval = kInterval)
        : m_err(err), m_last(start), m_interval(interval)
    {
    }
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows the text (UTF-8) when the last one is an interval old.
    void update(std::string_view text, Clock::time_point now);
    // Wipes the line, if one shows.
    void clear();

private:
    std::ostream& m_err;
    Clock::time_point m_last;
    std::chrono::milliseconds m_interval;
    size_t m_width = 0;  // columns of the text showing, 0 for none
};

// The columns a UTF-8 text takes on a terminal: two for the wide characters
// of Chinese text and its punctuation, one for the others.
size_t TerminalColumns(std::string_view utf8);
