// The editor text of a loaded script: statements on lines of their own,
// found by the runner's own scan over the whole text. The same rules on
// UTF-16 (the window's) and on UTF-8 (the command line's): every character
// that matters to them is ASCII, which no byte of a longer UTF-8 character is.
#include "ScriptFile.h"

#include "SqlText.h"
#include "StatementSplitter.h"

namespace {

template <class Char>
bool isBlank(Char c)
{
    return IsEngineBlank(static_cast<char16_t>(c));
}

template <class Char>
std::basic_string_view<Char> trimEnd(std::basic_string_view<Char> text)
{
    size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

template <class Char>
std::basic_string_view<Char> trimStart(std::basic_string_view<Char> text)
{
    size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    return text.substr(begin);
}

template <class Char>
std::basic_string_view<Char> trimBoth(std::basic_string_view<Char> text)
{
    return trimStart(trimEnd(text));
}

template <class Char>
class EditorText {
public:
    using View = std::basic_string_view<Char>;

    explicit EditorText(View text) : m_text(text), m_statements(text)
    {
        m_out.reserve(text.size() + text.size() / 8);
    }

    // One line [begin, end) without its line end; the next starts at next.
    void line(size_t begin, size_t end, size_t next);
    // The statements a run of the text runs: each that ends at a ';', and
    // the text after the last one unless it is blanks alone.
    size_t statements() const { return m_nStatements + (m_begun ? 1 : 0); }
    std::basic_string<Char> take() { return std::move(m_out); }

private:
    void put(View line)
    {
        m_out += line;
        m_out += Char('\r');
        m_out += Char('\n');
    }
    void putStatement(View statement)
    {
        m_out += statement;
        m_out += Char(';');
        put(View());
        ++m_nStatements;
    }

    View m_text;
    BasicStatementScanner<Char> m_statements;
    std::basic_string<Char> m_out;
    bool m_begun = false;  // the statement under way has more than blanks
    size_t m_nStatements = 0;
};

template <class Char>
void EditorText<Char>::line(size_t begin, size_t end, size_t next)
{
    // Begun on an earlier line, inside a comment, a quote or a trigger: the
    // blanks at the line's start are the statement's own text.
    const bool begun = m_begun;
    const bool inside = m_statements.insideText();
    size_t pieceStart = begin;
    size_t semicolon;
    while ((semicolon = m_statements.scan(end)) != BasicStatementScanner<Char>::npos) {
        const View piece = m_text.substr(pieceStart, semicolon - pieceStart);
        const View statement = pieceStart == begin && begun && inside ? trimEnd(piece) : trimBoth(piece);
        // A statement of blanks alone is no statement; the end of one begun
        // earlier keeps its ';' even where nothing precedes it on the line.
        if (!statement.empty() || (pieceStart == begin && begun))
            putStatement(statement);
        m_begun = false;
        pieceStart = semicolon + 1;
    }
    m_statements.scan(next);  // the line end holds no ';'
    const View rest = m_text.substr(pieceStart, end - pieceStart);
    if (pieceStart == begin) {  // no statement ends on the line
        if (!rest.empty() || inside)
            put(rest);
        m_begun = m_begun || !trimBoth(rest).empty();
        return;
    }
    // The text after the line's last statement starts the next one.
    const View start = trimStart(rest);
    if (!start.empty()) {
        put(start);
        m_begun = true;
    }
}

template <class Char>
std::basic_string<Char> rewrite(std::basic_string_view<Char> text, size_t* statements)
{
    EditorText<Char> editor(text);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(Char('\n'), start);
        const size_t next = end == std::basic_string_view<Char>::npos ? text.size() : end + 1;
        if (end == std::basic_string_view<Char>::npos)
            end = text.size();  // the last line without its line end keeps any CR
        else if (end > start && text[end - 1] == Char('\r'))
            --end;
        editor.line(start, end, next);
        start = next;
    }
    if (statements)
        *statements = editor.statements();
    return editor.take();
}

}  // namespace

std::u16string RewriteScriptLines(std::u16string_view text, size_t* statements)
{
    return rewrite(text, statements);
}

std::string RewriteScriptLines(std::string_view text, size_t* statements)
{
    return rewrite(text, statements);
}
