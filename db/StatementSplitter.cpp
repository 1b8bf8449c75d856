#include "StatementSplitter.h"

#include "Utf8.h"

#include <sqlite3.h>

#include <array>

namespace {

// The engine's own white space: other blanks (U+3000, ...) are name
// characters to it.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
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

bool isWordChar(char16_t c)
{
    return c >= 0x80 || kAsciiWordChars[c];
}

bool mayMatter(char16_t c)
{
    return c == u';' || c == u'-' || c == u'/' || c == u'\'' || c == u'"' || c == u'`' || c == u'[';
}

bool isQuote(char16_t c)
{
    return c == u'\'' || c == u'"' || c == u'`' || c == u'[';
}

bool sameWord(std::u16string_view word, const char* keyword)
{
    size_t i = 0;
    for (; i < word.size() && keyword[i]; ++i) {
        char16_t c = word[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(keyword[i]))
            return false;
    }
    return i == word.size() && !keyword[i];
}

// How far a statement's head matches [EXPLAIN] CREATE [TEMP|TEMPORARY]
// TRIGGER: 0 nothing yet, 1 CREATE, 2 TEMP, kTrigger, or kOther when it
// cannot be a trigger.
constexpr int kTrigger = 3;
constexpr int kOther = 4;

int nextHead(int head, std::u16string_view w)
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

void StatementScanner::restart(size_t pos)
{
    m_start = m_pos = pos;
    m_mode = Mode::Code;
    m_head = 0;
    m_mayBeTrigger = false;
    m_afterEnd = false;
}

bool StatementScanner::engineSaysComplete(size_t semicolon)
{
    m_check.clear();
    AppendUtf8(m_check, m_script.substr(m_start, semicolon + 1 - m_start));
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
bool StatementScanner::endsHere(size_t semicolon)
{
    if (m_head == kOther && !m_mayBeTrigger)
        return true;
    if (m_head == kTrigger && !m_afterEnd)
        return false;
    return engineSaysComplete(semicolon);
}

// Inside a comment or quote: on to its end, or to the limit.
void StatementScanner::scanOpen(size_t limit)
{
    const std::u16string_view s = m_script;
    size_t end = m_mode == Mode::LineComment    ? s.find(u'\n', m_pos)
                 : m_mode == Mode::BlockComment ? s.find(u"*/", m_pos)
                                                : s.find(m_closing, m_pos);
    if (end == npos || end >= limit) {
        m_pos = limit;
        return;
    }
    m_pos = end + (m_mode == Mode::BlockComment ? 2 : 1);
    m_mode = Mode::Code;
}

void StatementScanner::scanWord()
{
    const size_t begin = m_pos;
    while (m_pos < m_script.size() && isWordChar(m_script[m_pos]))
        ++m_pos;
    const std::u16string_view word = m_script.substr(begin, m_pos - begin);
    if (m_head == 0)
        m_mayBeTrigger = sameWord(word, "CREATE") || sameWord(word, "EXPLAIN");
    m_head = nextHead(m_head, word);
    m_afterEnd = m_head == kTrigger && sameWord(word, "END");
}

// Code up to the limit, a ';' or the start of a comment or quote.
void StatementScanner::scanCode(size_t limit)
{
    const std::u16string_view s = m_script;
    // In a statement that cannot be a trigger, words no longer matter: on
    // to the next character that may start a comment or quote or end it.
    while (m_pos < limit) {
        if (m_head == kOther && !m_mayBeTrigger) {
            while (m_pos < limit && !mayMatter(s[m_pos]))
                ++m_pos;
            if (m_pos == limit)
                return;
        }
        const char16_t c = s[m_pos];
        const char16_t next = m_pos + 1 < s.size() ? s[m_pos + 1] : u'\0';
        if ((c == u'-' && next == u'-') || (c == u'/' && next == u'*')) {
            m_mode = c == u'-' ? Mode::LineComment : Mode::BlockComment;
            m_pos += 2;
            return;
        }
        if (isWordChar(c)) {
            scanWord();
            continue;
        }
        if (c == u';')
            return;
        if (!isBlank(c)) {
            if (m_head != kTrigger)
                m_head = kOther;
            m_afterEnd = false;
        }
        ++m_pos;
        if (isQuote(c)) {
            m_mode = Mode::Quoted;
            m_closing = c == u'[' ? u']' : c;
            return;
        }
    }
}

size_t StatementScanner::scan(size_t limit)
{
    if (limit > m_script.size())
        limit = m_script.size();
    while (m_pos < limit) {
        if (m_mode != Mode::Code) {
            scanOpen(limit);
            continue;
        }
        scanCode(limit);
        if (m_pos >= limit || m_script[m_pos] != u';' || m_mode != Mode::Code)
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

bool StatementSplitter::next(std::u16string_view& piece)
{
    if (m_done)
        return false;
    const size_t start = m_scanner.statementStart();
    const size_t end = m_scanner.scan(m_script.size());
    m_done = end == StatementScanner::npos;
    piece = m_script.substr(start, m_done ? StatementScanner::npos : end - start);
    return true;
}
