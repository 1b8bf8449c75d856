#include "ScriptRunner.h"

#include "SqlText.h"
#include "StatementSplitter.h"

#include <utility>

size_t SplitString(std::u16string text, char16_t separator, std::vector<std::u16string>& array)
{
    array.clear();
    // One pass with a moving start: the rest of the text is never copied.
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(separator, start);
        if (hit == std::u16string::npos)
            break;
        array.emplace_back(text, start, hit - start);
        start = hit + 1;
    }
    array.emplace_back(text, start);
    return array.size();
}

namespace {

const char16_t kSucceeded[] = u" 执行成功。\r\n";
const char16_t kFailed[] = u"执行失败。原因：";

// Rows are handed on once this much text is waiting, so that a large
// result is never held whole by the runner.
constexpr size_t kChunkChars = 32 * 1024;

// One run: the statement being run and the text not yet handed on, both
// reused from statement to statement.
class Runner {
public:
    Runner(CppSQLite3DB& db, ScriptOutput& output) : m_db(db), m_output(output)
    {
        m_text.reserve(kChunkChars + 4096);
    }

    void run(std::u16string_view script);

private:
    void runStatement();
    void appendRows();
    void appendSucceeded();
    void handOn();

    CppSQLite3DB& m_db;
    ScriptOutput& m_output;
    CppSQLite3Query m_query;  // reused by every SELECT of the run
    std::u16string m_statement;
    std::u16string m_text;
};

void Runner::handOn()
{
    if (m_text.empty())
        return;
    m_output.write(m_text);
    m_text.clear();
}

void Runner::appendSucceeded()
{
    m_text += m_statement;
    m_text += kSucceeded;
}

// The header line, then one line per row; each value followed by a blank.
void Runner::appendRows()
{
    if (m_query.eof())
        return;
    const int columns = m_query.numFields();
    for (int i = 0; i < columns; ++i) {
        m_text += m_query.fieldName(i);
        m_text += u' ';
    }
    m_text += u"\r\n";
    while (!m_query.eof()) {
        for (int i = 0; i < columns; ++i) {
            m_text += m_query.fieldValue(i);
            m_text += u' ';
        }
        m_text += u"\r\n";
        if (m_text.size() >= kChunkChars)
            handOn();
        m_query.nextRow();
    }
}

void Runner::runStatement()
{
    if (UpperPrefix(m_statement, 6) == u"SELECT") {
        m_query = m_db.execQuery(m_statement.c_str());
        appendSucceeded();
        if (!m_query.isNull()) {
            appendRows();
            m_query.finalize();
        }
    } else {
        m_db.execDML(m_statement.c_str());
        appendSucceeded();
    }
}

void Runner::run(std::u16string_view script)
{
    StatementSplitter statements(script);
    std::u16string_view piece;
    while (statements.next(piece)) {
        m_statement.assign(TrimSpaceView(piece));
        m_statement += u';';
        if (m_statement.size() == 1)
            continue;
        try {
            runStatement();
        } catch (const CppSQLite3Exception& e) {
            m_text += m_statement;
            m_text += kFailed;
            m_text += e.errorMessage();
            m_text += u" \r\n";
        }
        handOn();
    }
}

class WholeText : public ScriptOutput {
public:
    void write(std::u16string_view text) override { m_text += text; }
    std::u16string m_text;
};

}  // namespace

void RunScript(CppSQLite3DB& db, std::u16string_view script, ScriptOutput& output)
{
    Runner(db, output).run(script);
}

std::u16string RunScript(CppSQLite3DB& db, std::u16string script)
{
    WholeText whole;
    RunScript(db, script, whole);
    return std::move(whole.m_text);
}
