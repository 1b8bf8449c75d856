// The runner on one SELECT of a large table, building the whole result text,
// against reading the same rows as UTF-16 through the C API and against the
// sqlite3 shell printing them.
#include "BenchSupport.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

using namespace bench;

// Times one four-column SELECT by five routes at each table size. Static initialisation only
// registers the cases; a table is built when the first case that needs it runs. Every route for a
// size reads the same file, which GoodsDatabase fills on the first request and hands out again
// afterwards. The two in-process cases gather the whole result in one string and report its size,
// the shell case discards its output, and the program cases write theirs to a file whose size is
// reported.
const char16_t kQuery[] = u"SELECT GoodsID, GoodsName, Qty, Price FROM Goods;";

// Each row depends on n alone, so a given size has the same content in every run. BEGIN here and
// COMMIT at the end make the inserts one transaction; without them each row would commit by
// itself. Row 1 becomes "商品1 食用油 5升", quantity 37, price 79.19 + 0.5 = 79.69.
void FillGoods(Engine& db, int rows)
{
    db.exec("CREATE TABLE Goods (GoodsID INTEGER PRIMARY KEY, GoodsName TEXT, Qty INTEGER, "
            "Price REAL); BEGIN;");
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "INSERT INTO Goods VALUES (?, ?, ?, ?)", -1, &insert,
                           nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    const char* const kinds[] = {"洗衣粉 500克", "食用油 5升", "大米 10公斤", "矿泉水 550毫升"};
    for (int n = 1; n <= rows; ++n) {
        const std::string name = "商品" + std::to_string(n) + " " + kinds[n % 4];
        sqlite3_bind_int(insert, 1, n);
        // SQLITE_TRANSIENT makes the engine take its own copy, since the binding outlasts `name`,
        // which ends with this pass.
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, n * 37 % 500);
        // The LL factor keeps the product out of 32-bit int: at n = 1,000,000 it is 7,919,000,000.
        sqlite3_bind_double(insert, 4, (n * 7919LL % 100000) / 100.0 + 0.5);
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db.handle()));
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.exec("COMMIT;");
}

// Built once per size, outside every timing.
const fs::path& GoodsDatabase(int rows)
{
    static std::map<int, fs::path> files;
    auto found = files.find(rows);
    if (found != files.end())
        return found->second;
    const fs::path file = ScratchDir() / ("goods-" + std::to_string(rows) + ".db");
    CreateEmptyDatabase(file);
    Engine db(file);
    FillGoods(db, rows);
    // Entered only once filled, so a build that throws leaves no entry behind. Map elements do not
    // move, so references returned earlier stay valid when another size is added.
    return files.emplace(rows, file).first->second;
}

void RunnerCase(benchmark::State& state, int rows)
{
    Guarded(state, [&] {
        const fs::path& file = GoodsDatabase(rows);
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        const PeakMemory memory;
        std::u16string out;
        for (auto _ : state) {
            out = std::u16string();  // the last result is not kept while the next is built
            out = RunScriptText(db, kQuery);
        }
        memory.report(state);
        ReportTextSize(state, out);
        // A failed statement shows up as text in the result, so the text is searched. Only the
        // last iteration's result is left to check.
        if (out.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("the query failed in the runner");
    });
}

// The runner's layout without the wrapper: header, then each value as the
// engine renders it in UTF-16, each followed by a blank, CR LF per row.
std::u16string ReadAll16(sqlite3* db)
{
    std::u16string out;
    sqlite3_stmt* stmt = Prepare16(db, kQuery);
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) {
        out += static_cast<const char16_t*>(sqlite3_column_name16(stmt, i));
        out += u' ';
    }
    out += u"\r\n";
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const void* value = sqlite3_column_text16(stmt, i);
            // A NULL adds no text but still gets its blank below.
            if (value)
                out += static_cast<const char16_t*>(value);
            out += u' ';
        }
        out += u"\r\n";
    }
    // The statement is released before a failed step is thrown; rc still tells the normal end of
    // the rows from an error.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return out;
}

void CApiCase(benchmark::State& state, int rows)
{
    Guarded(state, [&] {
        Engine db(GoodsDatabase(rows));
        const PeakMemory memory;
        std::u16string out;
        for (auto _ : state) {
            out = std::u16string();
            out = ReadAll16(db.handle());
        }
        memory.report(state);
        ReportTextSize(state, out);
    });
}

void ShellCase(benchmark::State& state, int rows)
{
    // Tested first, so a missing shell skips the case without building the table.
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const std::string command = ShellQuote(ShellPath()) + " " +
                                    ShellQuote(GoodsDatabase(rows).string()) + " " +
                                    ShellQuote(ToUtf8(kQuery)) + " > /dev/null";
        for (auto _ : state) {
            if (!RunCommand(command))
                throw std::runtime_error("the sqlite3 shell failed");
        }
    });
}

// The command line as a user runs it: the query as standard input, the rows
// into a file; each program with its own peak memory.
void ProgramCase(benchmark::State& state, int rows, bool acctmgr)
{
    if (!acctmgr && ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const std::string database = GoodsDatabase(rows).string();
        const fs::path query = ScratchDir() / "select.sql";
        WriteBytes(query, ToUtf8(kQuery) + "\n");
        const fs::path output = ScratchDir() / "select-output.txt";
        const std::vector<std::string> argv =
            acctmgr ? std::vector<std::string>{AcctMgrPath(), "run", "--db", database, "-"}
                    : std::vector<std::string>{ShellPath(), database};
        long peakKb = 0;
        for (auto _ : state) {
            long runPeakKb = 0;
            if (!RunProgram(argv, query, output, runPeakKb))
                throw std::runtime_error(argv[0] + " failed");
            // The highest peak of all iterations is reported, not the last one.
            peakKb = std::max(peakKb, runPeakKb);
        }
        ReportProgramPeak(state, peakKb);
        state.counters["file_MB"] = static_cast<double>(fs::file_size(output)) / (1024.0 * 1024.0);
    });
}

// Runs during static initialisation. The lambdas copy `rows` because they are called after this
// loop has ended.
[[maybe_unused]] const bool kRegistered = [] {
    // 400,000 rows: the window's long-work case (bench/wine/OutputBench.cpp).
    for (int rows : {400000, 500000, 1000000}) {
        const std::string name = "Runner/Select" + CountName(rows);
        AddCase(name, 5, [rows](benchmark::State& s) { RunnerCase(s, rows); });
        AddCase(name + "_CApiLimit", 5, [rows](benchmark::State& s) { CApiCase(s, rows); });
        AddCase(name + "_Sqlite3Shell", 5, [rows](benchmark::State& s) { ShellCase(s, rows); });
        AddCase(name + "_ToFile_AcctmgrRun", 5,
                [rows](benchmark::State& s) { ProgramCase(s, rows, true); });
        AddCase(name + "_ToFile_Sqlite3Shell", 5,
                [rows](benchmark::State& s) { ProgramCase(s, rows, false); });
    }
    return true;
}();

}  // namespace
