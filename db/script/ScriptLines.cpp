// The editor text of a loaded script: statements on lines of their own,
// found by the runner's own scan over the whole text.
#include "ScriptFile.h"

#include "SqlText.h"
#include "StatementSplitter.h"

namespace {

const char16_t kLineEnd[] = u"\r\n";

std::u16string_view trimEnd(std::u16string_view text)
{
    size_t end = text.size();
    while (end > 0 && IsEngineBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

std::u16string_view trimStart(std::u16string_view text)
{
    size_t begin = 0;
    while (begin < text.size() && IsEngineBlank(text[begin]))
        ++begin;
    return text.substr(begin);
}

class EditorText {
public:
    explicit EditorText(std::u16string_view text) : m_text(text), m_statements(text)
    {
        m_out.reserve(text.size() + text.size() / 8);
    }

    // One line [begin, end) without its line end; the next starts at next.
    void line(size_t begin, size_t end, size_t next);
    std::u16string take() { return std::move(m_out); }

private:
    void put(std::u16string_view line)
    {
        m_out += line;
        m_out += kLineEnd;
    }

    std::u16string_view m_text;
    StatementScanner m_statements;
    std::u16string m_out;
    bool m_begun = false;  // the statement under way has more than blanks
};

void EditorText::line(size_t begin, size_t end, size_t next)
{
    // Begun on an earlier line, inside a comment, a quote or a trigger: the
    // blanks at the line's start are the statement's own text.
    const bool begun = m_begun;
    const bool inside = m_statements.insideText();
    size_t pieceStart = begin;
    size_t semicolon;
    while ((semicolon = m_statements.scan(end)) != StatementScanner::npos) {
        const std::u16string_view piece = m_text.substr(pieceStart, semicolon - pieceStart);
        const std::u16string_view statement = pieceStart == begin && begun
                                                  ? (inside ? trimEnd(piece) : TrimEngineBlanks(piece))
                                                  : TrimEngineBlanks(piece);
        // A statement of blanks alone is no statement; the end of one begun
        // earlier keeps its ';' even where nothing precedes it on the line.
        if (!statement.empty() || (pieceStart == begin && begun))
            put(std::u16string(statement) + u';');
        m_begun = false;
        pieceStart = semicolon + 1;
    }
    m_statements.scan(next);  // the line end holds no ';'
    const std::u16string_view rest = m_text.substr(pieceStart, end - pieceStart);
    if (pieceStart == begin) {  // no statement ends on the line
        if (!rest.empty() || inside)
            put(rest);
        m_begun = m_begun || !TrimEngineBlanks(rest).empty();
        return;
    }
    // The text after the line's last statement starts the next one.
    const std::u16string_view start = trimStart(rest);
    if (!start.empty()) {
        put(start);
        m_begun = true;
    }
}

}  // namespace

std::u16string RewriteScriptLines(std::u16string_view text)
{
    EditorText editor(text);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        const size_t next = end == std::u16string_view::npos ? text.size() : end + 1;
        if (end == std::u16string_view::npos)
            end = text.size();  // the last line without its line end keeps any CR
        else if (end > start && text[end - 1] == u'\r')
            --end;
        editor.line(start, end, next);
        start = next;
    }
    return editor.take();
}
