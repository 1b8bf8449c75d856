// acctmgr diff on the ten-year account set against a copy with one row in a
// hundred changed, side by side with Debian's sqldiff --summary on the same
// pair of files.
#include "AccountSetDiff.h"
#include "BenchSupport.h"
#include "ScriptRunText.h"
#include "TenYearSet.h"

#include <stdexcept>
#include <string>

namespace {

using namespace bench;

// The grown set, and beside it a copy whose bills and entries have one row
// in a hundred changed: made once for the whole run.
struct Pair {
    fs::path set, changed;
};

const Pair& ChangedPair()
{
    static const Pair pair = [] {
        Pair p{ScratchDir() / "diff-set.zep", ScratchDir() / "diff-changed.zep"};
        CreateEmptyDatabase(p.set);
        {
            CppSQLite3DB db;
            db.open(p.set.u16string().c_str());
            const std::u16string report = RunScriptText(db, FromUtf8(ReadFileBytes(ACCTMGR_DEMO_SCRIPT)));
            if (report.find(u"执行失败") != std::u16string::npos)
                throw std::runtime_error("the demo script failed: " + ToUtf8(report));
            db.execDMLUtf8(TenYearGrowSql(db));
        }
        fs::copy_file(p.set, p.changed, fs::copy_options::overwrite_existing);
        Engine db(p.changed);
        db.exec("BEGIN;"
                "UPDATE SaleBills SET GetAmount = GetAmount + 1 WHERE rowid % 100 = 7;"
                "UPDATE PurBills SET GetAmount = GetAmount + 1 WHERE rowid % 100 = 7;"
                "UPDATE Account SET InAmount = InAmount + 1 WHERE rowid % 100 = 7;"
                "COMMIT;");
        return p;
    }();
    return pair;
}

std::string Sqldiff()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
        if (fs::exists(fs::path(dir) / "sqldiff"))
            return (fs::path(dir) / "sqldiff").string();
    return {};
}

// The core alone, in this process.
void CoreCase(benchmark::State& state)
{
    Guarded(state, [&] {
        const Pair& p = ChangedPair();
        std::int64_t changed = 0;
        for (auto _ : state) {
            CppSQLite3DB set, other;
            set.openReadOnly(p.changed.u16string().c_str());
            other.openReadOnly(p.set.u16string().c_str());
            changed = 0;
            for (const TableRowDifference& t : DiffAccountSets(set, other).rows)
                changed += t.added + t.removed + t.changed;
        }
        state.counters["rows"] = static_cast<double>(changed);
    });
}

// The programs as a user runs them, each through the shell, output to
// /dev/null: acctmgr ends with status 3 (differences), sqldiff with 0.
void ProgramCase(benchmark::State& state, bool acctmgr)
{
    const std::string sqldiff = Sqldiff();
    if (!acctmgr && sqldiff.empty()) {
        state.SkipWithError("sqldiff is not installed (Debian's sqlite3-tools)");
        return;
    }
    Guarded(state, [&] {
        const Pair& p = ChangedPair();
        const std::string line =
            acctmgr ? ShellQuote(AcctMgrPath()) + " diff --db " + ShellQuote(p.changed.string()) + " " +
                          ShellQuote(p.set.string()) + " >/dev/null; [ $? -eq 3 ]"
                    : ShellQuote(sqldiff) + " --primarykey --summary " + ShellQuote(p.set.string()) + " " +
                          ShellQuote(p.changed.string()) + " >/dev/null";
        for (auto _ : state)
            if (!RunCommand(line))
                throw std::runtime_error(line + " failed");
    });
}

[[maybe_unused]] const bool kRegistered = [] {
    AddCase("Diff/TenYears1Percent", 5, CoreCase);
    AddCase("Diff/TenYears1Percent_AcctmgrDiff", 5, [](benchmark::State& s) { ProgramCase(s, true); });
    AddCase("Diff/TenYears1Percent_SqldiffSummary", 5, [](benchmark::State& s) { ProgramCase(s, false); });
    return true;
}();

}  // namespace
