// The script runner on any text: the statement splitter against the plain
// split at every ';', the ends the engine's compile in place gives against
// the splitter's, then RunScript on a small in-memory database. The first byte chooses how the rest becomes text
// (UTF-8, or raw UTF-16 code units with lone surrogates and NULs).
#include "CompiledStatements.h"
#include "FuzzCheck.h"
#include "FuzzSqlite.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"
#include "SqlText.h"
#include "StatementSplitter.h"
#include "Utf8.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr std::size_t kMaxInput = 4096;

const char16_t kTables[] =
    u"create table t(a, b); insert into t values(1, 'x'), (2, null), (3.5, x'00ff'),"
    u" ('中文', -9223372036854775808);"
    u"create table SaleBills(BillDate TEXT, IsSystem INTEGER, GetAmount REAL);"
    u"insert into SaleBills values('2010-01-15', 0, 10), ('2010-03-20', 0, 2.5);";

const char16_t kSucceeded[] = u" 执行成功。\r\n";
const char16_t kFailed[] = u"执行失败。原因：";

std::u16string TextOf(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || data[0] % 2 == 0)
        return FromUtf8(
            std::string(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0));
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    return text;
}

// Rejoined at their ';', the pieces give the script back. With `exact`
// every ';' split.
// The plain split at every separator, quotes and comments notwithstanding:
// n separators give n + 1 pieces. Returns the number of pieces.
std::size_t SplitString(const std::u16string& text, char16_t separator,
                        std::vector<std::u16string>& array)
{
    array.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t hit = text.find(separator, start);
        if (hit == std::u16string::npos)
            break;
        array.emplace_back(text, start, hit - start);
        start = hit + 1;
    }
    array.emplace_back(text, start);
    return array.size();
}

void CheckSplit(const std::u16string& text, const std::vector<std::u16string>& pieces, bool exact)
{
    const std::size_t separators =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), u';'));
    FUZZ_CHECK(exact ? pieces.size() == separators + 1 : pieces.size() <= separators + 1);
    std::u16string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        joined += (i ? u";" : u"") + pieces[i];
    FUZZ_CHECK(joined == text);
}

// Every statement of the script, in order, with its success or failure line.
void CheckReport(const std::vector<std::u16string>& statements, const std::u16string& report)
{
    if (statements.empty()) {
        FUZZ_CHECK(report.empty());
        return;
    }
    FUZZ_CHECK(report.compare(0, statements[0].size(), statements[0]) == 0);
    std::size_t pos = 0;
    for (const std::u16string& statement : statements) {
        const std::size_t ok = report.find(statement + kSucceeded, pos);
        const std::size_t failed = report.find(statement + kFailed, pos);
        FUZZ_CHECK(ok != std::u16string::npos || failed != std::u16string::npos);
        pos = std::min(ok, failed) + statement.size();
    }
}

// The rule itself, slowly: the pieces of every ';' joined with the next until
// the engine calls the text up to that ';' complete, on every text: the
// engine reads it only up to a NUL, and UTF-16 goes to it as UTF-8.
template <class Char>
std::vector<std::basic_string<Char>> EnginePieces(const std::basic_string<Char>& script)
{
    std::vector<std::basic_string<Char>> expected;
    std::basic_string<Char> statement;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = script.find(Char(';'), start);
        if (semicolon == std::basic_string<Char>::npos) {
            expected.push_back(statement + script.substr(start));
            return expected;
        }
        statement += script.substr(start, semicolon - start);
        std::string check;
        if constexpr (std::is_same_v<Char, char>)
            check = statement + ';';
        else
            check = ToUtf8(statement + u';');
        if (sqlite3_complete(check.c_str())) {
            expected.push_back(statement);
            statement.clear();
        } else {
            statement += Char(';');
        }
        start = semicolon + 1;
    }
}

template <class Char>
void CheckAgainstEngine(const std::basic_string<Char>& script)
{
    std::vector<std::basic_string<Char>> pieces;
    BasicStatementSplitter<Char> splitter(script);
    std::basic_string_view<Char> piece;
    while (splitter.next(piece))
        pieces.emplace_back(piece);
    FUZZ_CHECK(EnginePieces(script) == pieces);
}

bool ValidUtf16(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
            text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (text[i] >= 0xD800 && text[i] <= 0xDFFF)
            return false;
    }
    return true;
}

// The engine started only the statements of the script (up to a NUL, where
// the engine's text ends), or a trigger the script made.
void CheckTraced(const std::vector<std::u16string>& statements,
                 const std::vector<std::string>& traced)
{
    std::vector<std::string> written;
    for (const std::u16string& statement : statements) {
        if (!ValidUtf16(statement))
            return;  // the engine's own conversion may differ from ours
        written.push_back(ToUtf8(statement.substr(0, statement.find(u'\0'))));
    }
    for (const std::string& text : traced) {
        if (text.compare(0, 2, "--") == 0)
            continue;
        if (std::find(written.begin(), written.end(), text) == written.end()) {
            std::fprintf(stderr, "statement not in the script: %s\n", text.c_str());
            FUZZ_CHECK(false);
        }
    }
}

// The pieces of a UTF-8 script with their ends from the engine's compile
// where it compiles (on the tables as they stand), the splitter's elsewhere:
// the same pieces as the splitter's alone, each ending as it says.
void CheckCompiledEnds(CppSQLite3DB& db, const std::string& script)
{
    std::vector<std::pair<std::string, bool>> split, compiled;
    Utf8StatementSplitter splitter(script);
    std::string_view piece;
    while (splitter.next(piece))
        split.emplace_back(piece, splitter.endedAtSemicolon());
    CompiledStatements statements(db, script);
    CppSQLite3Statement statement;
    while (statements.next(piece, statement))
        compiled.emplace_back(piece, statements.endedAtSemicolon());
    FUZZ_CHECK(compiled == split);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::BoundEveryConnection();
    const std::u16string script = TextOf(data, size);

    std::vector<std::u16string> pieces{u"stale"};
    FUZZ_CHECK(SplitString(script, u';', pieces) == pieces.size());
    CheckSplit(script, pieces, true);
    pieces.clear();
    StatementSplitter splitter(script);
    std::u16string_view piece;
    while (splitter.next(piece))
        pieces.emplace_back(piece);
    CheckSplit(script, pieces, false);
    CheckAgainstEngine(script);
    // The command line's splitter on the bytes as they come.
    if (size > 0)
        CheckAgainstEngine(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    // Each statement as run: the pieces that ended at a ';' with it; the
    // rest of the script with a ';' only where the engine then calls it
    // complete, or would after a line end (a last line comment), else as
    // it stands.
    std::vector<std::u16string> statements;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string statement = FormStatement(pieces[i]);
        if (statement == u";")
            continue;
        const std::u16string bare = statement.substr(0, statement.size() - 1);
        const bool completes = i + 1 < pieces.size() ||
                               sqlite3_complete(ToUtf8(statement).c_str()) != 0 ||
                               sqlite3_complete(ToUtf8(bare + u"\n;").c_str()) != 0;
        statements.push_back(completes ? statement : bare);
    }

    CppSQLite3DB db;
    db.open(u":memory:");
    db.execDML(kTables);
    fuzz::ResetBudget();
    fuzz::StartTrace();
    const std::u16string report = RunScriptText(db, script);
    const std::vector<std::string> traced = fuzz::TracedStatements();
    CheckReport(statements, report);
    CheckTraced(statements, traced);

    // The command line's runner on the same statements in UTF-8, and on the
    // bytes as they come.
    CppSQLite3DB narrow;
    narrow.open(u":memory:");
    narrow.execDML(kTables);
    if (size > 0)
        CheckCompiledEnds(narrow, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (ValidUtf16(script)) {
        const std::string utf8 = ToUtf8(script);
        CheckCompiledEnds(narrow, utf8);
        struct WholeText : Utf8ScriptOutput {
            void write(std::string_view text) override { m_text += text; }
            std::string m_text;
        } whole;
        fuzz::ResetBudget();
        RunScript(narrow, utf8, whole);
        CheckReport(statements, FromUtf8(whole.m_text));
    }
    return 0;
}
