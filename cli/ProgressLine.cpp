#include "ProgressLine.h"

#include <ostream>

void ProgressLine::update(std::string_view text, Clock::time_point now)
{
    if (now - m_last < m_interval)
        return;
    m_last = now;
    const size_t width = TerminalColumns(text);
    m_err << '\r' << text;
    if (width < m_width)  // what a longer text left
        m_err << std::string(m_width - width, ' ') << '\r' << text;
    m_err.flush();
    m_width = width;
}

void ProgressLine::clear()
{
    if (m_width == 0)
        return;
    m_err << '\r' << std::string(m_width, ' ') << '\r';
    m_err.flush();
    m_width = 0;
}

size_t TerminalColumns(std::string_view utf8)
{
    size_t columns = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80)
            continue;  // inside a character
        // Lead bytes of three and four byte forms: U+0800 and up, where
        // CJK characters and full-width punctuation live.
        columns += b >= 0xE0 ? 2 : 1;
    }
    return columns;
}
