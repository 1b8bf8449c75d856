// The runner on a long script of INSERTs in one transaction, each iteration
// on a fresh database file, against the engine's C API and the sqlite3 shell
// running the same statements.
#include "BenchSupport.h"
#include "ScriptRunner.h"
#include "ScriptRunText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Three columns, as a person types them: the statements are so short that
// what the runner does around each one shows.
std::string SmallInsertLine(int n)
{
    return "insert into t values(" + std::to_string(n) + ", 'name " + std::to_string(n) + "', " +
           std::to_string(n % 100) + ".25);\r\n";
}

// SmallEach: the small statements without BEGIN and COMMIT, each committing
// by itself on the disk, as a user's script of INSERTs does (the long work
// that a user may stop).
enum class Kind { Bills, Small, SmallEach };

struct InsertScript {
    std::u16string text;  // what the runner and the C API get
    fs::path file;        // the same script in UTF-8, for the programs
};

const InsertScript& Script(Kind kind, int rows)
{
    static std::map<std::pair<Kind, int>, InsertScript> scripts;
    auto found = scripts.find({kind, rows});
    if (found != scripts.end())
        return found->second;
    std::string utf8 = kind == Kind::Bills ? kCreateTable
                                           : "create table t(id integer, name text, price real);\r\n";
    const bool oneTransaction = kind != Kind::SmallEach;
    if (oneTransaction)
        utf8 += "BEGIN;\r\n";
    for (int n = 1; n <= rows; ++n)
        utf8 += kind == Kind::Bills ? InsertLine(n) : SmallInsertLine(n);
    if (oneTransaction)
        utf8 += "COMMIT;\r\n";
    const std::string name = (kind == Kind::Bills ? "inserts-" : kind == Kind::Small ? "small-inserts-"
                                                                                   : "small-each-") +
                             std::to_string(rows);
    InsertScript script{FromUtf8(utf8), ScratchDir() / (name + ".sql")};
    WriteBytes(script.file, utf8);
    return scripts.emplace(std::make_pair(kind, rows), std::move(script)).first->second;
}

fs::path FreshDatabase()
{
    const fs::path file = ScratchDir() / "inserts.db";
    CreateEmptyDatabase(file);
    return file;
}

void CheckRows(const fs::path& file, Kind kind, int rows)
{
    Engine check(file);
    if (check.scalar(kind == Kind::Bills ? "SELECT count(*) FROM SaleBills" : "SELECT count(*) FROM t") != rows)
        throw std::runtime_error("the bills did not all arrive");
}

void RunnerCase(benchmark::State& state, Kind kind, int rows)
{
    Guarded(state, [&] {
        const InsertScript& script = Script(kind, rows);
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
            out = RunScriptText(db, std::move(text));
        }
        memory.report(state);
        ReportTextSize(state, out);
        if (out.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("a statement failed in the runner");
        CheckRows(file, kind, rows);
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

void CApiCase(benchmark::State& state, Kind kind, int rows)
{
    Guarded(state, [&] {
        const InsertScript& script = Script(kind, rows);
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
        CheckRows(file, kind, rows);
    });
}

void ShellCase(benchmark::State& state, Kind kind, int rows)
{
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const InsertScript& script = Script(kind, rows);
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
        CheckRows(file, kind, rows);
    });
}

// A program on the script as standard input, each iteration on a removed
// database file: the command line as a user runs it. The output goes to
// /dev/null: acctmgr's report of 100,000 success lines (6.5 MB) would add
// the file system's work to a case about the statements, the shell prints
// nothing.
void ProgramCase(benchmark::State& state, Kind kind, int rows, bool acctmgr)
{
    if (!acctmgr && ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const InsertScript& script = Script(kind, rows);
        const fs::path file = ScratchDir() / "inserts.db";
        const std::vector<std::string> argv =
            acctmgr ? std::vector<std::string>{AcctMgrPath(), "run", "--db", file.string(), "--create", "-"}
                    : std::vector<std::string>{ShellPath(), file.string()};
        TimeProgram(state, argv, script.file, [&] { fs::remove(file); });
        CheckRows(file, kind, rows);
    });
}

// The command line's two ways in, side by side on a RAM disk, the script
// in one transaction: as a file (loaded as the window loads it) and as
// standard input; and as their limit bare_loop (BareLoop.cpp) on the same
// file. Each iteration on a removed database file; output to /dev/null.
// The restore point acctmgr saves before the first write goes to the RAM
// disk too (XDG_STATE_HOME), so that no sync waits on the shared disk.
enum class Way { File, StandardInput, BareLoop };

// An environment variable set for the programs a case starts, and put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void RamDiskCase(benchmark::State& state, Kind kind, int rows, Way way)
{
    Guarded(state, [&] {
        const InsertScript& script = Script(kind, rows);
        const fs::path sql = RamDiskDir() / script.file.filename();
        fs::copy_file(script.file, sql, fs::copy_options::overwrite_existing);
        const fs::path file = RamDiskDir() / "paths.db";
        const std::vector<std::string> argv =
            way == Way::BareLoop ? std::vector<std::string>{ACCTMGR_BARE_LOOP, file.string(), sql.string()}
                                 : std::vector<std::string>{AcctMgrPath(), "run", "--db", file.string(), "--create",
                                                            way == Way::File ? sql.string() : "-"};
        const fs::path input = way == Way::StandardInput ? sql : fs::path("/dev/null");
        const ScopedEnv stateHome("XDG_STATE_HOME", (RamDiskDir() / "state").string());
        TimeProgram(state, argv, input, [&] { fs::remove(file); });
        CheckRows(file, kind, rows);
    });
}

[[maybe_unused]] const bool kRegisteredPaths = [] {
    const struct {
        Kind kind;
        const char* name;
    } scripts[] = {{Kind::Small, "Runner/SmallInserts100k_RamDisk"}, {Kind::Bills, "Runner/Inserts100k_RamDisk"}};
    for (const auto& script : scripts) {
        const Kind kind = script.kind;
        const std::string name = script.name;
        AddCase(name + "_AcctmgrRunFile", 5, [=](benchmark::State& s) { RamDiskCase(s, kind, 100000, Way::File); });
        AddCase(name + "_AcctmgrRunStdin", 5,
                [=](benchmark::State& s) { RamDiskCase(s, kind, 100000, Way::StandardInput); });
        AddCase(name + "_BareLoop", 5, [=](benchmark::State& s) { RamDiskCase(s, kind, 100000, Way::BareLoop); });
    }
    return true;
}();

[[maybe_unused]] const bool kRegistered = [] {
    const struct {
        Kind kind;
        const char* name;
        int rows;
    } sizes[] = {{Kind::Bills, "Runner/Inserts", 50000},
                 {Kind::Bills, "Runner/Inserts", 100000},
                 {Kind::Small, "Runner/SmallInserts", 100000}};
    // 20,000 commits take some 20 s: one iteration of each program, side by side.
    const std::string each = "Runner/SmallInsertsEach" + CountName(20000) + "_OnDisk";
    AddCase(each + "_AcctmgrRun", 1, [](benchmark::State& s) { ProgramCase(s, Kind::SmallEach, 20000, true); });
    AddCase(each + "_Sqlite3Shell", 1, [](benchmark::State& s) { ProgramCase(s, Kind::SmallEach, 20000, false); });
    for (const auto& size : sizes) {
        const Kind kind = size.kind;
        const int rows = size.rows;
        const std::string name = size.name + CountName(rows);
        AddCase(name, 5, [=](benchmark::State& s) { RunnerCase(s, kind, rows); });
        AddCase(name + "_CApiLimit", 5, [=](benchmark::State& s) { CApiCase(s, kind, rows); });
        if (kind == Kind::Bills) {
            AddCase(name + "_Sqlite3Shell", 5, [=](benchmark::State& s) { ShellCase(s, kind, rows); });
            continue;
        }
        // The programs side by side, each with its own peak memory.
        AddCase(name + "_AcctmgrRun", 5, [=](benchmark::State& s) { ProgramCase(s, kind, rows, true); });
        AddCase(name + "_Sqlite3Shell", 5, [=](benchmark::State& s) { ProgramCase(s, kind, rows, false); });
    }
    return true;
}();

}  // namespace
