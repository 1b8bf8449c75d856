// A restore point of the ten-year account set (the online backup and its
// quick_check) against the sqlite3 shell's ".backup copy" of the same file,
// and a restore from the point against the shell's ".backup" and ".restore".
#include "BenchSupport.h"
#include "RestorePoints.h"
#include "ScriptRunText.h"
#include "TenYearSet.h"

#include <stdexcept>
#include <string>

namespace {

using namespace bench;

// Builds the account set once, on first use, by running the demo script and then the growth
// statements that are made from the resulting database. All cases share this file, so a case that
// writes to its database works on a copy.
const fs::path& TenYearFile()
{
    static const fs::path file = [] {
        const fs::path base = ScratchDir() / "points.zep";
        CreateEmptyDatabase(base);
        CppSQLite3DB db;
        db.open(base.u16string().c_str());
        const std::u16string report = RunScriptText(db, FromUtf8(ReadFileBytes(ACCTMGR_DEMO_SCRIPT)));
        // A failed statement shows up as text in the report, so the report is searched; otherwise
        // the cases would measure an incomplete set.
        if (report.find(u"执行失败") != std::u16string::npos)
            throw std::runtime_error("the demo script failed: " + ToUtf8(report));
        db.execDMLUtf8(TenYearGrowSql(db));
        return base;
    }();
    return file;
}

fs::path Root() { return ScratchDir() / "restore-points"; }

void SaveCase(benchmark::State& state)
{
    Guarded(state, [&] {
        CppSQLite3DB db;
        // The first call to TenYearFile builds the fixture, which happens here, before the timed
        // loop.
        db.open(TenYearFile().u16string().c_str());
        for (auto _ : state) {
            state.PauseTiming();
            // Each save starts without the points of earlier iterations, and clearing them is not
            // timed.
            fs::remove_all(Root());
            state.ResumeTiming();
            RestorePointStore(Root().u16string(), TenYearFile().u16string()).save(db, u"run", u"", 0);
        }
        // Decimal megabytes: a file of 150000000 bytes shows as 150.
        state.counters["MB"] = static_cast<double>(fs::file_size(TenYearFile())) / 1e6;
    });
}

void ShellBackupCase(benchmark::State& state)
{
    // Checked before the fixture is touched, so a missing shell costs no building time.
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        const fs::path copy = ScratchDir() / "shell-copy.zep";
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove(copy);
            state.ResumeTiming();
            // The dot command and its path are quoted together, so they reach the sqlite3 shell as
            // one argument. The time includes starting the process.
            if (!RunCommand(ShellQuote(ShellPath()) + " " + ShellQuote(TenYearFile().string()) + " " +
                            ShellQuote(".backup " + copy.string())))
                throw std::runtime_error("sqlite3 .backup failed");
        }
    });
}

void RestoreCase(benchmark::State& state)
{
    Guarded(state, [&] {
        fs::remove_all(Root());
        const fs::path work = ScratchDir() / "restored.zep";
        fs::copy_file(TenYearFile(), work, fs::copy_options::overwrite_existing);
        CppSQLite3DB db;
        db.open(work.u16string().c_str());
        RestorePointStore store(Root().u16string(), work.u16string());
        // The point to restore is saved once, outside the timing, and every iteration restores
        // that same point. The store is constructed anew in the loop, so its construction is
        // timed, as in SaveCase.
        const RestorePoint point = store.save(db, u"run", u"", 0);
        for (auto _ : state)  // each restore saves a point of its own first
            RestorePointStore(Root().u16string(), work.u16string()).restore(db, point, 0);
    });
}

// The shell doing what a restore does: a copy of the set as it is, then the
// point copied into it.
void ShellRestoreCase(benchmark::State& state)
{
    if (ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        fs::remove_all(Root());
        const fs::path work = ScratchDir() / "shell-restored.zep";
        const fs::path point = ScratchDir() / "shell-point.zep";
        const fs::path before = ScratchDir() / "shell-before.zep";
        fs::copy_file(TenYearFile(), work, fs::copy_options::overwrite_existing);
        // The point is a plain file copy, made before the timing starts.
        fs::copy_file(TenYearFile(), point, fs::copy_options::overwrite_existing);
        for (auto _ : state) {
            state.PauseTiming();
            fs::remove(before);
            state.ResumeTiming();
            // The shell carries out its arguments in order, so the backup holds the set as it was
            // before the restore. The work file needs no reset between iterations, since each
            // restore leaves it with the point's contents.
            if (!RunCommand(ShellQuote(ShellPath()) + " " + ShellQuote(work.string()) + " " +
                            ShellQuote(".backup " + before.string()) + " " +
                            ShellQuote(".restore " + point.string())))
                throw std::runtime_error("sqlite3 .backup and .restore failed");
        }
    });
}

// The initializer runs before main, which is how the cases come to be registered. The restores get
// three iterations instead of five, and each shell case follows the case it is compared with.
[[maybe_unused]] const bool kRegistered = [] {
    AddCase("RestorePoint/TenYears", 5, SaveCase);
    AddCase("RestorePoint/TenYears_Sqlite3ShellBackup", 5, ShellBackupCase);
    AddCase("RestorePoint/TenYears_Restore", 3, RestoreCase);
    AddCase("RestorePoint/TenYears_Restore_Sqlite3ShellBackupRestore", 3, ShellRestoreCase);
    return true;
}();

}  // namespace
