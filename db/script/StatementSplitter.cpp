#include "StatementSplitter.h"

#include <array>

namespace {

// Code units as unsigned numbers: a UTF-8 byte of a character beyond ASCII
// is 0x80 or more, as a UTF-16 unit of one is.
unsigned unit(char c)
{
    return static_cast<unsigned char>(c);
}

unsigned unit(char16_t c)
{
    return c;
}

// The engine's own white space: other blanks (U+3000, '\v', ...) are
// tokens to it.
bool isBlank(unsigned c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// The engine's name characters: ASCII letters, digits, '_', '$', and every
// character beyond ASCII. A table: this runs on every character of a script.
constexpr std::array<bool, 128> asciiWordChars()
{
    std::array<bool, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t>(c)] = c == '_' || c == '$' || (c >= '0' && c <= '9') ||
                                        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return table;
}
constexpr std::array<bool, 128> kAsciiWordChars = asciiWordChars();

bool isWordChar(unsigned c)
{
    return c >= 0x80 || kAsciiWordChars[c];
}

// What can change the state of a statement in which words no longer count:
// a table, as this too runs on nearly every character.
constexpr std::array<bool, 128> mayMatterChars()
{
    std::array<bool, 128> table{};
    for (const char c : {';', '-', '/', '\'', '"', '`', '[', '\0'})
        table[static_cast<size_t>(c)] = true;
    return table;
}
constexpr std::array<bool, 128> kMayMatterChars = mayMatterChars();

bool mayMatter(unsigned c)
{
    return c < 0x80 && kMayMatterChars[c];
}

bool isQuote(unsigned c)
{
    return c == '\'' || c == '"' || c == '`' || c == '[';
}

template <class Char>
bool sameWord(std::basic_string_view<Char> word, const char* keyword)
{
    size_t i = 0;
    for (; i < word.size() && keyword[i]; ++i) {
        unsigned c = unit(word[i]);
        if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        if (c != static_cast<unsigned>(keyword[i]))
            return false;
    }
    return i == word.size() && !keyword[i];
}

}  // namespace

// The engine's machine, state by token: only a ';' can lead to Start, the
// state in which the text is complete; a trigger, once its TRIGGER is seen,
// ends only at "; END ;" (blanks and comments allowed between).
template <class Char>
void BasicStatementScanner<Char>::step(Token token)
{
    using S = State;
    static constexpr S kNext[8][8] = {
        // Semi     Blank      Other       Explain     Create      Temp        Trigger     End
        {S::Start, S::Invalid, S::Normal, S::Explain, S::Create, S::Normal, S::Normal, S::Normal},
        {S::Start, S::Start, S::Normal, S::Explain, S::Create, S::Normal, S::Normal, S::Normal},
        {S::Start, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal, S::Normal},
        {S::Start, S::Explain, S::Explain, S::Normal, S::Create, S::Normal, S::Normal, S::Normal},
        {S::Start, S::Create, S::Normal, S::Normal, S::Normal, S::Create, S::Trigger, S::Normal},
        {S::Semi, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger},
        {S::Semi, S::Semi, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::End},
        {S::Start, S::End, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger, S::Trigger},
    };
    m_state = kNext[static_cast<int>(m_state)][static_cast<int>(token)];
}

template <class Char>
bool BasicStatementScanner<Char>::insideText() const
{
    return m_mode == Mode::BlockComment || m_mode == Mode::Quoted || m_mode == Mode::AfterNul ||
           m_state == State::Trigger || m_state == State::Semi || m_state == State::End;
}

template <class Char>
bool BasicStatementScanner<Char>::semicolonWouldComplete() const
{
    return m_mode == Mode::Code && m_state != State::Trigger && m_state != State::Semi;
}

// Inside a comment or quote: on to its end, or to the limit. A comment or
// quote is one token to the engine, a line comment with its line end. Only
// the text before the limit is searched, so that a long comment read line
// by line is read once.
template <class Char>
void BasicStatementScanner<Char>::scanOpen(size_t limit)
{
    if (m_mode == Mode::AfterNul) {
        m_pos = limit;
        return;
    }
    const View s = m_script.substr(0, limit);
    static constexpr Char kCommentEnd[] = {Char('*'), Char('/')};
    // A "*/" may straddle the last limit; the opener's '*' is not its '*'.
    const size_t from = m_mode == Mode::BlockComment && m_pos > m_bodyStart ? m_pos - 1 : m_pos;
    const size_t end = m_mode == Mode::LineComment    ? s.find(Char('\n'), from)
                       : m_mode == Mode::BlockComment ? s.find(View(kCommentEnd, 2), from)
                                                      : s.find(m_closing, from);
    // The engine reads only up to a NUL: one inside leaves the token open.
    const size_t searched = end == npos ? limit : end;
    const size_t nul = s.substr(0, searched).find(Char(0), m_pos);
    m_steps += (searched - from) + (searched - m_pos);
    if (nul != npos) {
        m_pos = nul;
        m_mode = Mode::Code;
        return;
    }
    if (end == npos) {
        m_pos = limit;
        return;
    }
    m_pos = end + (m_mode == Mode::BlockComment ? 2 : 1);
    step(m_mode == Mode::Quoted ? Token::Other : Token::Blank);
    m_mode = Mode::Code;
}

template <class Char>
typename BasicStatementScanner<Char>::Token BasicStatementScanner<Char>::wordAt()
{
    const size_t begin = m_pos;
    while (m_pos < m_script.size() && isWordChar(unit(m_script[m_pos])))
        ++m_pos;
    m_steps += m_pos - begin;
    const View w = m_script.substr(begin, m_pos - begin);
    switch (w.size()) {
    case 3:
        return sameWord(w, "END") ? Token::End : Token::Other;
    case 4:
        return sameWord(w, "TEMP") ? Token::Temp : Token::Other;
    case 6:
        return sameWord(w, "CREATE") ? Token::Create : Token::Other;
    case 7:
        return sameWord(w, "EXPLAIN") ? Token::Explain
               : sameWord(w, "TRIGGER") ? Token::Trigger
                                        : Token::Other;
    case 9:
        return sameWord(w, "TEMPORARY") ? Token::Temp : Token::Other;
    default:
        return Token::Other;
    }
}

// Code up to the limit or the start of a comment or quote; true at a ';'
// that completes the statement (the scan stands after it).
template <class Char>
bool BasicStatementScanner<Char>::scanCode(size_t limit)
{
    const View s = m_script;
    while (m_pos < limit) {
        // Where words no longer count, on to the next character that may
        // start a comment or quote or be a ';'.
        if (m_state == State::Normal || m_state == State::Trigger) {
            const size_t from = m_pos;
            while (m_pos < limit && !mayMatter(unit(s[m_pos])))
                ++m_pos;
            m_steps += m_pos - from;
            if (m_pos == limit)
                return false;
        }
        ++m_steps;
        const unsigned c = unit(s[m_pos]);
        const unsigned next = m_pos + 1 < s.size() ? unit(s[m_pos + 1]) : 0;
        if (c == 0) {
            m_mode = Mode::AfterNul;
            return false;
        }
        if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            m_mode = c == '-' ? Mode::LineComment : Mode::BlockComment;
            m_pos += 2;
            m_bodyStart = m_pos;
            return false;
        }
        if (isWordChar(c)) {
            step(wordAt());
            continue;
        }
        ++m_pos;
        if (isQuote(c)) {
            m_mode = Mode::Quoted;
            m_closing = c == '[' ? Char(']') : s[m_pos - 1];
            return false;
        }
        step(c == ';' ? Token::Semi : isBlank(c) ? Token::Blank : Token::Other);
        if (m_state == State::Start) {
            // A fresh statement: the engine is asked from its start again.
            m_state = State::Invalid;
            return true;
        }
    }
    return false;
}

template <class Char>
size_t BasicStatementScanner<Char>::scan(size_t limit)
{
    if (limit > m_script.size())
        limit = m_script.size();
    while (m_pos < limit) {
        if (m_mode != Mode::Code)
            scanOpen(limit);
        else if (scanCode(limit))
            return m_pos - 1;
    }
    return npos;
}

template <class Char>
bool BasicStatementSplitter<Char>::next(View& piece)
{
    if (m_done)
        return false;
    const size_t end = m_scanner.scan(m_script.size());
    m_done = end == View::npos;
    piece = m_script.substr(m_start, m_done ? View::npos : end - m_start);
    if (!m_done)
        m_start = end + 1;
    return true;
}

template class BasicStatementScanner<char16_t>;
template class BasicStatementScanner<char>;
template class BasicStatementSplitter<char16_t>;
template class BasicStatementSplitter<char>;
