// Where the statements of a script end. A ';' ends a statement only where
// the engine judges the text up to it a complete statement: a ';' inside a
// comment, a quoted string, a quoted name ("x", `x`, [x]) or the body of a
// CREATE TRIGGER does not. For UTF-16 text (the window's) and UTF-8 (the
// command line's), with the same rules.
#pragma once

#include <string>
#include <string_view>

// Scans a script from one statement's start for the ';' that completes it.
// Resumable: a scan may stop at a limit (the loader goes line by line) and
// go on from there with what it had seen (an open quote, a trigger's head).
template <class Char>
class BasicStatementScanner {
public:
    using View = std::basic_string_view<Char>;
    static constexpr size_t npos = View::npos;

    explicit BasicStatementScanner(View script) : m_script(script) {}

    // A new statement starts at pos; anything open before it is forgotten.
    void restart(size_t pos);

    // The position of the ';' before `limit` that completes the statement
    // (the next one starts after it), or npos when none does: the scan goes
    // on from `limit` at the next call.
    size_t scan(size_t limit);

    size_t statementStart() const { return m_start; }

private:
    enum class Mode { Code, LineComment, BlockComment, Quoted };

    void scanCode(size_t limit);
    void scanOpen(size_t limit);
    void scanWord();
    bool endsHere(size_t semicolon);
    bool engineSaysComplete(size_t semicolon);

    View m_script;
    size_t m_start = 0;
    size_t m_pos = 0;
    Mode m_mode = Mode::Code;
    Char m_closing = 0;           // the quote that ends Mode::Quoted
    int m_head = 0;               // how far the statement's head matches CREATE TRIGGER
    bool m_mayBeTrigger = false;  // the statement's first word is CREATE or EXPLAIN
    bool m_afterEnd = false;      // the last token of a trigger was END
    std::string m_check;          // the engine's check reads UTF-8; reused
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

private:
    View m_script;
    BasicStatementScanner<Char> m_scanner;
    bool m_done = false;
};

using StatementScanner = BasicStatementScanner<char16_t>;
using StatementSplitter = BasicStatementSplitter<char16_t>;
using Utf8StatementSplitter = BasicStatementSplitter<char>;
