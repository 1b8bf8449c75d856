#include "StatementSplitter.h"

#include "Utf8.h"

#include <sqlite3.h>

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

// The engine's own white space: other blanks (U+3000, ...) are name
// characters to it.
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

bool mayMatter(unsigned c)
{
    return c == ';' || c == '-' || c == '/' || c == '\'' || c == '"' || c == '`' || c == '[';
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

void toUtf8(std::string& out, std::u16string_view text)
{
    AppendUtf8(out, text);
}

void toUtf8(std::string& out, std::string_view text)
{
    out += text;
}

// How far a statement's head matches [EXPLAIN] CREATE [TEMP|TEMPORARY]
// TRIGGER: 0 nothing yet, 1 CREATE, 2 TEMP, kTrigger, or kOther when it
// cannot be a trigger.
constexpr int kTrigger = 3;
constexpr int kOther = 4;

template <class Char>
int nextHead(int head, std::basic_string_view<Char> w)
{
    switch (head) {
    case 0:
        return sameWord(w, "EXPLAIN") ? 0 : sameWord(w, "CREATE") ? 1 : kOther;
    case 1:
        if (sameWord(w, "TEMP") || sameWord(w, "TEMPORARY"))
            return 2;
        return sameWord(w, "TRIGGER") ? kTrigger : kOther;
    case 2:
        return sameWord(w, "TRIGGER") ? kTrigger : kOther;
    default:
        return head;
    }
}

}  // namespace

template <class Char>
void BasicStatementScanner<Char>::restart(size_t pos)
{
    m_start = m_pos = pos;
    m_mode = Mode::Code;
    m_head = 0;
    m_mayBeTrigger = false;
    m_afterEnd = false;
}

template <class Char>
bool BasicStatementScanner<Char>::engineSaysComplete(size_t semicolon)
{
    m_check.clear();
    toUtf8(m_check, m_script.substr(m_start, semicolon + 1 - m_start));
    // The check reads up to a NUL; one inside the text is no token here.
    for (char& c : m_check)
        if (c == '\0')
            c = ' ';
    return sqlite3_complete(m_check.c_str()) != 0;
}

// Whether the ';' at `semicolon`, outside quotes and comments, completes the
// statement. Only a statement led by CREATE or EXPLAIN can be a trigger,
// whose body's ';' end nothing: the engine judges those. For any other, a
// ';' outside quotes and comments is an end, and the engine would say so
// too: asking it there would cost a copy of every statement. Within a
// trigger only "END ;" can finish it: asking the engine at every ';' of a
// trigger that lacks its END would read the rest of the script once per ';'.
template <class Char>
bool BasicStatementScanner<Char>::endsHere(size_t semicolon)
{
    if (m_head == kOther && !m_mayBeTrigger)
        return true;
    if (m_head == kTrigger && !m_afterEnd)
        return false;
    return engineSaysComplete(semicolon);
}

// Inside a comment or quote: on to its end, or to the limit.
template <class Char>
void BasicStatementScanner<Char>::scanOpen(size_t limit)
{
    const View s = m_script;
    static constexpr Char kCommentEnd[] = {Char('*'), Char('/')};
    size_t end = m_mode == Mode::LineComment    ? s.find(Char('\n'), m_pos)
                 : m_mode == Mode::BlockComment ? s.find(View(kCommentEnd, 2), m_pos)
                                                : s.find(m_closing, m_pos);
    if (end == npos || end >= limit) {
        m_pos = limit;
        return;
    }
    m_pos = end + (m_mode == Mode::BlockComment ? 2 : 1);
    m_mode = Mode::Code;
}

template <class Char>
void BasicStatementScanner<Char>::scanWord()
{
    const size_t begin = m_pos;
    while (m_pos < m_script.size() && isWordChar(unit(m_script[m_pos])))
        ++m_pos;
    const View word = m_script.substr(begin, m_pos - begin);
    if (m_head == 0)
        m_mayBeTrigger = sameWord(word, "CREATE") || sameWord(word, "EXPLAIN");
    m_head = nextHead(m_head, word);
    m_afterEnd = m_head == kTrigger && sameWord(word, "END");
}

// Code up to the limit, a ';' or the start of a comment or quote.
template <class Char>
void BasicStatementScanner<Char>::scanCode(size_t limit)
{
    const View s = m_script;
    // In a statement that cannot be a trigger, words no longer matter: on
    // to the next character that may start a comment or quote or end it.
    while (m_pos < limit) {
        if (m_head == kOther && !m_mayBeTrigger) {
            while (m_pos < limit && !mayMatter(unit(s[m_pos])))
                ++m_pos;
            if (m_pos == limit)
                return;
        }
        const unsigned c = unit(s[m_pos]);
        const unsigned next = m_pos + 1 < s.size() ? unit(s[m_pos + 1]) : 0;
        if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            m_mode = c == '-' ? Mode::LineComment : Mode::BlockComment;
            m_pos += 2;
            return;
        }
        if (isWordChar(c)) {
            scanWord();
            continue;
        }
        if (c == ';')
            return;
        if (!isBlank(c)) {
            if (m_head != kTrigger)
                m_head = kOther;
            m_afterEnd = false;
        }
        ++m_pos;
        if (isQuote(c)) {
            m_mode = Mode::Quoted;
            m_closing = c == '[' ? Char(']') : s[m_pos - 1];
            return;
        }
    }
}

template <class Char>
size_t BasicStatementScanner<Char>::scan(size_t limit)
{
    if (limit > m_script.size())
        limit = m_script.size();
    while (m_pos < limit) {
        if (m_mode != Mode::Code) {
            scanOpen(limit);
            continue;
        }
        scanCode(limit);
        if (m_pos >= limit || m_script[m_pos] != Char(';') || m_mode != Mode::Code)
            continue;
        const size_t semicolon = m_pos;
        if (endsHere(semicolon)) {
            restart(semicolon + 1);
            return semicolon;
        }
        if (m_head != kTrigger)
            m_head = kOther;
        m_afterEnd = false;
        ++m_pos;
    }
    return npos;
}

template <class Char>
bool BasicStatementSplitter<Char>::next(View& piece)
{
    if (m_done)
        return false;
    const size_t start = m_scanner.statementStart();
    const size_t end = m_scanner.scan(m_script.size());
    m_done = end == View::npos;
    piece = m_script.substr(start, m_done ? View::npos : end - start);
    return true;
}

template class BasicStatementScanner<char16_t>;
template class BasicStatementScanner<char>;
template class BasicStatementSplitter<char16_t>;
template class BasicStatementSplitter<char>;
