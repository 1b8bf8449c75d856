#include "ScriptRunner.h"

#include "CompiledStatements.h"
#include "LockHold.h"
#include "SqlText.h"
#include "StatementSplitter.h"
#include "Utf8.h"

#include <utility>

namespace {

// The texts of the report, how statements run and how a row's values join
// the report, for each form of the text: UTF-16, or UTF-8 throughout (the
// script, the statements and the report) so that nothing is converted.
template <class Char>
struct ReportText;

template <>
struct ReportText<char16_t> {
    static constexpr std::u16string_view kSucceeded = u" 执行成功。\r\n";
    static constexpr std::u16string_view kFailed = u"执行失败。原因：";
    static constexpr std::u16string_view kFailedEnd = u" \r\n";
    static constexpr std::u16string_view kLineEnd = u"\r\n";
    static constexpr std::u16string_view kStopped = u"已停止执行：还有 ";
    static constexpr std::u16string_view kNotRun = u" 条语句未执行";
    static constexpr std::u16string_view kRolledBack = u"；未提交的事务已回滚";
    static constexpr std::u16string_view kStopEnd = u"。\r\n";

    static void appendMessage(std::u16string& out, const char16_t* message) { out += message; }
    static CppSQLite3Query run(CppSQLite3DB& db, const std::u16string& sql)
    {
        return db.execStatement(sql.c_str());
    }
    static void appendName(std::u16string& out, const CppSQLite3Query& q, int col)
    {
        out += q.fieldName(col);
    }
    static void appendValue(std::u16string& out, const CppSQLite3Query& q, int col)
    {
        out += q.fieldValue(col);
    }
};

template <>
struct ReportText<char> {
    static constexpr std::string_view kSucceeded = u8" 执行成功。\r\n";
    static constexpr std::string_view kFailed = u8"执行失败。原因：";
    static constexpr std::string_view kFailedEnd = " \r\n";
    static constexpr std::string_view kLineEnd = "\r\n";
    static constexpr std::string_view kStopped = u8"已停止执行：还有 ";
    static constexpr std::string_view kNotRun = u8" 条语句未执行";
    static constexpr std::string_view kRolledBack = u8"；未提交的事务已回滚";
    static constexpr std::string_view kStopEnd = u8"。\r\n";

    static void appendMessage(std::string& out, const char16_t* message)
    {
        AppendUtf8(out, message);
    }
    static CppSQLite3Query run(CppSQLite3DB& db, const std::string& sql)
    {
        return db.execStatementUtf8(sql);
    }
    static void appendName(std::string& out, const CppSQLite3Query& q, int col)
    {
        AppendValidUtf8(out, q.fieldNameUtf8(col));
    }
    static void appendValue(std::string& out, const CppSQLite3Query& q, int col)
    {
        AppendValidUtf8(out, q.fieldValueUtf8(col));
    }
};

// Where the statements end, for each form of the text: the splitter's
// scan on UTF-16 (the window's text, which the engine would convert whole
// for every statement), each statement compiled in place on UTF-8.
template <class Char>
class Statements;

template <>
class Statements<char16_t> {
public:
    Statements(CppSQLite3DB&, std::u16string_view script) : m_splitter(script) {}
    bool next(std::u16string_view& piece, CppSQLite3Statement&) { return m_splitter.next(piece); }
    bool endedAtSemicolon() const { return m_splitter.endedAtSemicolon(); }
    StatementSplitter& rest() { return m_splitter; }

private:
    StatementSplitter m_splitter;
};

template <>
class Statements<char> {
public:
    Statements(CppSQLite3DB& db, const std::string& script) : m_compiled(db, script) {}
    bool next(std::string_view& piece, CppSQLite3Statement& compiled)
    {
        return m_compiled.next(piece, compiled);
    }
    bool endedAtSemicolon() const { return m_compiled.endedAtSemicolon(); }
    Utf8StatementSplitter rest() const { return Utf8StatementSplitter(m_compiled.rest()); }

private:
    CompiledStatements m_compiled;
};

// Rows are handed on once this much text is waiting, so that a large
// result is never held whole by the runner.
constexpr size_t kChunkChars = 32 * 1024;

// One run: the statement being run and the text not yet handed on, both
// reused from statement to statement.
template <class Char>
class Runner {
public:
    using Text = ReportText<Char>;

    Runner(CppSQLite3DB& db, BasicScriptOutput<Char>& output) : m_db(db), m_output(output)
    {
        m_text.reserve(kChunkChars + 4096);
    }

    // True when the run was stopped (CppSQLite3DB::interrupt).
    bool run(Statements<Char>& statements);

private:
    bool runAll(Statements<Char>& statements, LockHold& locks);
    void tellProgress();
    void runStatement(CppSQLite3Statement compiled);
    bool rollBackAfterStop();
    void appendStopLine(size_t notRun, bool rolledBack);
    void appendRows();
    void appendStatement();
    void appendSucceeded();
    void handOn();

    CppSQLite3DB& m_db;
    BasicScriptOutput<Char>& m_output;
    CppSQLite3Query m_query;  // reused by every query of the run
    // The statement as run: the piece without the engine's blanks, with its
    // ';' or not; as one text only where it runs by its text.
    std::basic_string_view<Char> m_piece;
    bool m_bSemicolon = false;
    std::basic_string<Char> m_statement;
    std::basic_string<Char> m_text;
    // Of the last statement run: a transaction was open before it, it failed.
    bool m_bInTransactionBefore = false;
    bool m_bFailed = false;
    // The latest statement started, and the one the output was told of.
    size_t m_nStarted = 0;
    size_t m_nTold = 0;
};

// While the file's locks are held between statements, the output is told
// nothing: whoever takes it (a pipe to a pager, a terminal) may keep the
// runner waiting, and the host product must not wait with it. What is made
// meanwhile is handed on when the locks are given back, unless it grows
// past this.
constexpr size_t kHeldTextChars = size_t(8) << 20;

// The statements the splitter has still to give, the empty ones skipped.
template <class Char>
size_t countRest(BasicStatementSplitter<Char> statements)
{
    std::basic_string_view<Char> piece;
    size_t count = 0;
    while (statements.next(piece))
        if (!TrimEngineBlanks(piece).empty())
            ++count;
    return count;
}

template <class Char>
void Runner<Char>::handOn()
{
    if (m_text.empty() || (m_db.holdingLocks() && m_text.size() < kHeldTextChars))
        return;
    m_output.write(m_text);
    m_text.clear();
}

template <class Char>
void Runner<Char>::appendStatement()
{
    m_text += m_piece;
    if (m_bSemicolon)
        m_text += Char(';');
}

template <class Char>
void Runner<Char>::appendSucceeded()
{
    appendStatement();
    m_text += Text::kSucceeded;
}

// The header line, then one line per row; each value followed by a blank.
template <class Char>
void Runner<Char>::appendRows()
{
    if (m_query.eof())
        return;
    const int columns = m_query.numFields();
    for (int i = 0; i < columns; ++i) {
        Text::appendName(m_text, m_query, i);
        m_text += Char(' ');
    }
    m_text += Text::kLineEnd;
    while (!m_query.eof()) {
        for (int i = 0; i < columns; ++i) {
            Text::appendValue(m_text, m_query, i);
            m_text += Char(' ');
        }
        m_text += Text::kLineEnd;
        if (m_text.size() >= kChunkChars)
            handOn();
        m_query.nextRow();
    }
}

template <class Char>
void Runner<Char>::runStatement(CppSQLite3Statement compiled)
{
    // Rows are shown whenever the engine says the statement returns
    // columns: a comment before a SELECT, WITH, VALUES, PRAGMA, EXPLAIN and
    // RETURNING are queries as much as a leading SELECT is.
    if (compiled.isNull()) {
        m_statement.assign(m_piece);
        if (m_bSemicolon)
            m_statement += Char(';');
        m_query = Text::run(m_db, m_statement);
    } else {
        m_query = m_db.execCompiled(std::move(compiled));
    }
    appendSucceeded();
    if (!m_query.isNull()) {
        appendRows();
        m_query.finalize();
    }
}

template <class Char>
void Runner<Char>::tellProgress()
{
    if (m_nTold == m_nStarted || m_db.holdingLocks())
        return;
    m_nTold = m_nStarted;
    m_output.startingStatement(m_nStarted);
}

template <class Char>
bool Runner<Char>::run(Statements<Char>& statements)
{
    bool stopped;
    {
        LockHold locks(m_db);
        stopped = runAll(statements, locks);
    }
    // The locks given back: what was kept from the output meanwhile.
    tellProgress();
    handOn();
    return stopped;
}

template <class Char>
bool Runner<Char>::runAll(Statements<Char>& statements, LockHold& locks)
{
    std::basic_string_view<Char> piece;
    CppSQLite3Statement compiled;
    while (statements.next(piece, compiled)) {
        m_piece = TrimEngineBlanks(piece);
        if (m_piece.empty())
            continue;
        // Unfinished text at the end gets its ';' only where that finishes
        // it; otherwise it runs as it stands, so that the engine's own
        // message ("incomplete input", an open quote) names what is wrong.
        m_bSemicolon = statements.endedAtSemicolon() || AddsLastSemicolon(m_piece);
        // A stop is heard between statements; the one running is interrupted.
        if (m_db.isInterrupted()) {
            compiled = CppSQLite3Statement();
            appendStopLine(1 + countRest(statements.rest()), rollBackAfterStop());
            handOn();
            return true;
        }
        ++m_nStarted;
        tellProgress();
        m_bInTransactionBefore = m_db.inTransaction();
        m_bFailed = false;
        try {
            runStatement(std::move(compiled));
        } catch (const CppSQLite3Exception& e) {
            m_bFailed = true;
            appendStatement();
            m_text += Text::kFailed;
            Text::appendMessage(m_text, e.errorMessage());
            m_text += Text::kFailedEnd;
        }
        locks.afterStatement();
        handOn();
        if (m_bFailed && !m_output.goOnAfterFailure()) {
            appendStopLine(countRest(statements.rest()), rollBackAfterStop());
            handOn();
            return true;
        }
    }
    // A stop that came after the last statement had run to its end leaves
    // nothing undone: the run simply ended. One that cut it short is told.
    if (!m_db.isInterrupted() || !m_bFailed)
        return false;
    appendStopLine(0, rollBackAfterStop());
    handOn();
    return true;
}

// A transaction of the script's own that the stop cut short is undone, by
// the engine (an interrupted change inside it) or here, so that the
// connection holds no lock and no half of it is committed later. True when
// its work was undone.
template <class Char>
bool Runner<Char>::rollBackAfterStop()
{
    m_query.finalize();
    if (!m_db.inTransaction())
        return m_bInTransactionBefore && m_bFailed;
    const char kRollback[] = "ROLLBACK;";
    try {
        Text::run(m_db, std::basic_string<Char>(kRollback, kRollback + sizeof kRollback - 1));
    } catch (const CppSQLite3Exception&) {
    }
    return !m_db.inTransaction();
}

// "已停止执行：还有 N 条语句未执行。", and that the transaction was undone.
template <class Char>
void Runner<Char>::appendStopLine(size_t notRun, bool rolledBack)
{
    m_text += Text::kStopped;
    const std::string count = std::to_string(notRun);
    m_text.append(count.begin(), count.end());
    m_text += Text::kNotRun;
    if (rolledBack)
        m_text += Text::kRolledBack;
    m_text += Text::kStopEnd;
}

template <class Char>
size_t countStatements(std::basic_string_view<Char> script)
{
    BasicStatementSplitter<Char> statements(script);
    return countRest(statements);
}

}  // namespace

size_t CountStatements(std::u16string_view script)
{
    return countStatements(script);
}

size_t CountStatements(std::string_view script)
{
    return countStatements(script);
}

bool RunScript(CppSQLite3DB& db, std::u16string_view script, ScriptOutput& output)
{
    Statements<char16_t> statements(db, script);
    return Runner<char16_t>(db, output).run(statements);
}

bool RunScript(CppSQLite3DB& db, const std::string& script, Utf8ScriptOutput& output)
{
    Statements<char> statements(db, script);
    return Runner<char>(db, output).run(statements);
}
