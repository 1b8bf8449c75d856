// The runner on a long script of INSERTs in one transaction, each iteration
// on a fresh database file, against the engine's C API and the sqlite3 shell
// running the same statements.
#include "BenchSupport.h"
#include "ScriptRunner.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace {

using namespace bench;

const char kCreateTable[] =
    "CREATE TABLE SaleBills (SaleBillID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "BillNo TEXT NOT NULL UNIQUE, BillDate TEXT NOT NULL, CustomerID INTEGER, "
    "CustomerName TEXT, BillAmount REAL, GetAmount REAL, SettleAcctID INTEGER, "
    "SettleAcctName TEXT, IsSystem INTEGER NOT NULL DEFAULT 0, Operator TEXT, Memo TEXT);\r\n";

const char* const kCustomers[] = {"东城百货商行", "利民便利店", "鑫源五金店", "万家福超市",
                                  "金桥食品批发部", "顺达物流有限公司", "聚丰餐饮店"};
const char* const kOperators[] = {"张敏", "李娜", "王建国"};

// One bill as a person or an export tool would write it.
std::string InsertLine(int n)
{
    const int month = 1 + n % 12, day = 1 + n % 28;
    const int cents = 2500 + static_cast<int>(n * 7919LL % 9973) * 16;
    char line[512];
    std::snprintf(line, sizeof line,
                  "INSERT INTO SaleBills (BillNo, BillDate, CustomerID, CustomerName, BillAmount, "
                  "GetAmount, SettleAcctID, SettleAcctName, IsSystem, Operator, Memo) VALUES "
                  "('XS2023%02d%06d', '2023-%02d-%02d', %d, '%s', %d.%02d, %d.%02d, 1, '现金', 0, "
                  "'%s', '%s');\r\n",
                  month, n, month, day, 1 + n % 7, kCustomers[n % 7], cents / 100, cents % 100,
                  n % 4 == 0 ? 0 : cents / 100, n % 4 == 0 ? 0 : cents % 100, kOperators[n % 3],
                  n % 4 == 0 ? "赊销" : "现款");
    return line;
}

struct InsertScript {
    std::u16string text;  // what the runner and the C API get
    fs::path file;        // the same script in UTF-8, for the shell
};

const InsertScript& Script(int rows)
{
    static std::map<int, InsertScript> scripts;
    auto found = scripts.find(rows);
    if (found != scripts.end())
        return found->second;
    std::string utf8 = kCreateTable;
    utf8 += "BEGIN;\r\n";
    for (int n = 1; n <= rows; ++n)
        utf8 += InsertLine(n);
    utf8 += "COMMIT;\r\n";
    InsertScript script{FromUtf8(utf8), ScratchDir() / ("inserts-" + std::to_string(rows) + ".sql")};
    WriteBytes(script.file, utf8);
    return scripts.emplace(rows, std::move(script)).first->second;
}

fs::path FreshDatabase()
{
    const fs::path file = ScratchDir() / "inserts.db";
    CreateEmptyDatabase(file);
    return file;
}

void CheckRows(const fs::path& file, int rows)
{
    Engine check(file);
    if (check.scalar("SELECT count(*) FROM SaleBills") != rows)
        throw std::runtime_error("the bills did not all arrive");
}

void RunnerCase(benchmark::State& state, int rows)
{
    Guarded(state, [&] {
        const InsertScript& script = Script(rows);
        const PeakMemory memory;
        std::u16string out;
        fs::path file;
        for (auto _ : state) {
            state.PauseTiming();
            file = FreshDatabase();
            std::u16string text = script.text;  // the runner takes its own copy
            out.clear();
            state.ResumeTiming();
            CppSQLite3DB db;
            db.open(file.u16string().c_str());
            out = RunScript(db, std::move(text));
        }
        memory.report(state);
        ReportTextSize(state, out);
        if (out.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("a statement failed in the runner");
        CheckRows(file, rows);
    });
}

// The same pieces the runner makes, each prepared, stepped and finalized.
void ExecPieces(sqlite3* db, const std::u16string& script)
{
    size_t start = 0;
    std::u16string piece;
    while (start < script.size()) {
        size_t end = script.find(u';', start);
        end = end == std::u16string::npos ? script.size() : end + 1;
        piece.assign(script, start, end - start);
        start = end;
        sqlite3_stmt* stmt = Prepare16(db, piece.c_str());
        if (stmt)
            StepToEnd(db, stmt);
    }
}

void CApiCase(benchmark::State& state, int rows)
{
    Guarded(state, [&] {
        const InsertScript& script = Script(rows);
        const PeakMemory memory;
        fs::path file;
        for (auto _ : state) {
            state.PauseTiming();
            file = FreshDatabase();
            state.ResumeTiming();
            Engine db(file);
            ExecPieces(db.handle(), script.text);
        }
        memory.report(state);
        CheckRows(file, rows);
    });
}

void ShellCase(benchmark::State& state, int rows)
{
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const InsertScript& script = Script(rows);
        const fs::path file = ScratchDir() / "inserts.db";
        const std::string command = ShellQuote(ShellPath()) + " " + ShellQuote(file.string()) +
                                    " < " + ShellQuote(script.file.string());
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove(file);
            state.ResumeTiming();
            if (!RunCommand(command))
                throw std::runtime_error("the sqlite3 shell failed");
        }
        CheckRows(file, rows);
    });
}

[[maybe_unused]] const bool kRegistered = [] {
    for (int rows : {50000, 100000}) {
        const std::string name = "Runner/Inserts" + CountName(rows);
        AddCase(name, 5, [rows](benchmark::State& s) { RunnerCase(s, rows); });
        AddCase(name + "_CApiLimit", 5, [rows](benchmark::State& s) { CApiCase(s, rows); });
        AddCase(name + "_Sqlite3Shell", 5, [rows](benchmark::State& s) { ShellCase(s, rows); });
    }
    return true;
}();

}  // namespace
