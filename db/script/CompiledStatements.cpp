#include "CompiledStatements.h"

#include "SqlText.h"

namespace {

constexpr size_t npos = std::string_view::npos;

bool isBlank(char c)
{
    return IsEngineBlank(static_cast<char16_t>(static_cast<unsigned char>(c)));
}

size_t skipBlanks(std::string_view s, size_t i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return i;
}

// Where the first token after blanks and comments starts; npos at the end.
size_t firstToken(std::string_view s, size_t i)
{
    for (;;) {
        i = skipBlanks(s, i);
        if (i == s.size())
            return npos;
        const char next = i + 1 < s.size() ? s[i + 1] : '\0';
        if (s[i] == '-' && next == '-') {
            i = s.find('\n', i + 2);
            if (i == npos)
                return npos;
            ++i;
        } else if (s[i] == '/' && next == '*') {
            i = s.find("*/", i + 2);
            if (i == npos)
                return npos;
            i += 2;
        } else {
            return i;
        }
    }
}

}  // namespace

// The engine stops after the ';' that ends a statement, or at the end of
// its text (a NUL) where it ends one itself: only the first is the
// splitter's end for certain. A ';' after nothing but blanks and comments
// is an empty statement to the engine, which reads on past it, while the
// splitter ends a piece there: those are left to the splitter.
bool CompiledStatements::compiledAt(size_t start, std::string_view& piece,
                                    CppSQLite3Statement& compiled)
{
    const std::string_view s(m_script);
    const size_t from = skipBlanks(s, start);
    const size_t first = firstToken(s, from);
    if (first == npos || s[first] == ';' || s[first] == '\0')
        return false;
    const char* tail = nullptr;
    CppSQLite3Statement statement =
        m_db.compileUtf8(m_script.c_str() + from, m_script.c_str() + m_script.size(), &tail);
    const size_t end = static_cast<size_t>(tail - m_script.c_str());
    if (statement.isNull() || end >= s.size() || s[end] == '\0' || s[end - 1] != ';')
        return false;
    piece = s.substr(start, end - 1 - start);
    compiled = std::move(statement);
    m_pos = end;
    return true;
}

bool CompiledStatements::next(std::string_view& piece, CppSQLite3Statement& compiled)
{
    compiled = CppSQLite3Statement();
    if (!m_bEnded)
        return false;
    if (compiledAt(m_pos, piece, compiled))
        return true;
    // After a ';' that completes a statement the splitter starts afresh, so
    // one started here reads the text as one from the script's start would.
    Utf8StatementSplitter splitter(rest());
    splitter.next(piece);
    m_bEnded = splitter.endedAtSemicolon();
    m_pos += piece.size() + (m_bEnded ? 1 : 0);
    return true;
}
