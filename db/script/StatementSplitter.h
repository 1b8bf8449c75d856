// Where the statements of a script end: at the ';' after which the engine's
// sqlite3_complete would call the text since the last such ';' complete. A
// ';' inside a comment, a quoted string, a quoted name ("x", `x`, [x]) or the
// body of a CREATE TRIGGER ends nothing, and the engine reads a statement
// only up to a NUL, so no ';' after one completes it. The engine's own token
// machine is followed step by step, in one pass: asking the engine at every
// ';' would read an unfinished trigger once per ';' after it. For UTF-16 text
// (the window's) and UTF-8 (the command line's), with the same rules.
#pragma once

#include <cstdint>
#include <string_view>

// Scans a script from its start for the ';' that complete its statements.
// Resumable at any limit: the loader stops at every line start to ask where
// the scan stands.
template <class Char>
class BasicStatementScanner {
public:
    using View = std::basic_string_view<Char>;
    static constexpr size_t npos = View::npos;

    explicit BasicStatementScanner(View script) : m_script(script) {}

    // The position of the next ';' before `limit` that completes a
    // statement (the next statement starts after it), or npos when none
    // does: the scan then stands at `limit`.
    size_t scan(size_t limit);

    // Whether the scan stands where blanks and line breaks are part of the
    // statement's own text: inside a comment, a quoted text or name, a
    // trigger from its TRIGGER on, or after a NUL.
    bool insideText() const;

    // Whether a ';' added where the scan stands would complete the
    // statement: not inside a comment, a quote or a trigger's body, nor
    // after a NUL.
    bool semicolonWouldComplete() const;

    // How many characters the scan has looked at so far: about the text's
    // length however it is resumed (the tests' measure that no text is
    // read again and again).
    std::uint64_t steps() const { return m_steps; }

    // The engine's states between tokens (its names).
    enum class State : std::uint8_t { Invalid, Start, Normal, Explain, Create, Trigger, Semi, End };

private:
    enum class Mode : std::uint8_t { Code, LineComment, BlockComment, Quoted, AfterNul };
    enum class Token : std::uint8_t { Semi, Blank, Other, Explain, Create, Temp, Trigger, End };

    void step(Token token);
    void scanOpen(size_t limit);
    bool scanCode(size_t limit);
    Token wordAt();

    View m_script;
    size_t m_pos = 0;
    Mode m_mode = Mode::Code;
    Char m_closing = 0;     // the quote that ends Mode::Quoted
    size_t m_bodyStart = 0;  // where the open comment's text starts
    State m_state = State::Invalid;
    std::uint64_t m_steps = 0;
};

// The pieces of a whole script: the text after each complete statement's
// ';' up to the next one's, without the ';'; the rest of the script after
// the last one (possibly empty, possibly incomplete) is the last piece.
template <class Char>
class BasicStatementSplitter {
public:
    using View = std::basic_string_view<Char>;

    explicit BasicStatementSplitter(View script) : m_script(script), m_scanner(script) {}

    // False when every piece has been given.
    bool next(View& piece);

    // Whether the piece given last ended at a ';' that completes it; false
    // for the rest of the script after the last such ';'.
    bool endedAtSemicolon() const { return !m_done; }

private:
    View m_script;
    BasicStatementScanner<Char> m_scanner;
    size_t m_start = 0;
    bool m_done = false;
};

// Whether one ';' added at the end of the text would complete it (as
// sqlite3_complete would then say): not where it would fall inside a
// comment, a quote or a trigger's body, nor after a NUL.
template <class Char>
bool SemicolonCompletes(std::basic_string_view<Char> text)
{
    BasicStatementScanner<Char> scanner(text);
    while (scanner.scan(text.size()) != BasicStatementScanner<Char>::npos) {
    }
    return scanner.semicolonWouldComplete();
}

// Whether the runner gives the script's unfinished last text the ';' it
// lacks: where that completes the statement, and after a last line comment
// (`-- 结束`), where a line end would let it complete. There the ';' is
// harmless and the result text stays as it always was ("-- 结束; 执行成功。").
// Text left inside a quote, a block comment or a trigger's body gets none.
template <class Char>
bool AddsLastSemicolon(std::basic_string_view<Char> text)
{
    if (SemicolonCompletes(text))
        return true;
    std::basic_string<Char> ended(text);
    ended += Char('\n');
    return SemicolonCompletes(std::basic_string_view<Char>(ended));
}

using StatementScanner = BasicStatementScanner<char16_t>;
using StatementSplitter = BasicStatementSplitter<char16_t>;
using Utf8StatementSplitter = BasicStatementSplitter<char>;
