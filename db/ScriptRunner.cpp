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

void appendLine(std::u16string& out, const std::u16string& statement)
{
    out += statement;
    out += kSucceeded;
}

// The header line, then one line per row; each value followed by a blank.
void appendRows(std::u16string& out, CppSQLite3Query& query)
{
    if (query.eof())
        return;
    const int columns = query.numFields();
    for (int i = 0; i < columns; ++i) {
        out += query.fieldName(i);
        out += u' ';
    }
    out += u"\r\n";
    while (!query.eof()) {
        for (int i = 0; i < columns; ++i) {
            out += query.fieldValue(i);
            out += u' ';
        }
        out += u"\r\n";
        query.nextRow();
    }
}

void runStatement(CppSQLite3DB& db, CppSQLite3Query& query, const std::u16string& statement,
                  std::u16string& out)
{
    if (UpperPrefix(statement, 6) == u"SELECT") {
        query = db.execQuery(statement.c_str());
        appendLine(out, statement);
        if (!query.isNull()) {
            appendRows(out, query);
            query.finalize();
        }
    } else {
        db.execDML(statement.c_str());
        appendLine(out, statement);
    }
}

}  // namespace

std::u16string RunScript(CppSQLite3DB& db, std::u16string script)
{
    std::u16string out;
    CppSQLite3Query query;  // reused by every SELECT of the run
    StatementSplitter statements(script);
    std::u16string_view piece;
    while (statements.next(piece)) {
        const std::u16string statement = FormStatement(piece);
        if (statement == u";")
            continue;
        try {
            runStatement(db, query, statement, out);
        } catch (const CppSQLite3Exception& e) {
            out += statement;
            out += kFailed;
            out += e.errorMessage();
            out += u" \r\n";
        }
    }
    return out;
}
