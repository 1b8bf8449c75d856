// The verification on the demo account set grown to ten years (200,000
// sales bills, 60,000 purchase bills, 40,000 account entries, 120 months),
// against the same statements run straight through the C API, and the
// program against one aggregate pass in the sqlite3 shell that writes the
// same rows.
#include "AccountVerifier.h"
#include "BenchSupport.h"
#include "ScriptRunner.h"
#include "TenYearFile.h"
#include "TenYearSet.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace bench;

// The grown account set, built once; every iteration starts from a copy.
const fs::path& GrownAccountSet()
{
    static const fs::path file = [] {
        const fs::path base = ScratchDir() / "grown.zep";
        WriteTenYearSet(base);
        return base;
    }();
    return file;
}

fs::path FreshCopy()
{
    const fs::path work = ScratchDir() / "verify.zep";
    fs::copy_file(GrownAccountSet(), work, fs::copy_options::overwrite_existing);
    return work;
}

void VerifierCase(benchmark::State& state)
{
    Guarded(state, [&] {
        GrownAccountSet();
        const PeakMemory memory;
        int months = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const fs::path file = FreshCopy();
            state.ResumeTiming();
            CppSQLite3DB db;
            db.open(file.u16string().c_str());
            VerifyAccounts(db);
            months = db.execScalar(u"select count(*) from AccountMonth;");
        }
        memory.report(state);
        state.counters["months"] = static_cast<double>(months);
    });
}

std::u16string Text16(sqlite3_stmt* stmt, int col)
{
    const void* text = sqlite3_column_text16(stmt, col);
    return text ? static_cast<const char16_t*>(text) : u"";
}

// The first row of a query, or nothing; `read` takes the row.
template <class Read>
void FirstRow(sqlite3* db, const std::u16string& sql, Read read)
{
    sqlite3_stmt* stmt = Prepare16(db, sql.c_str());
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        read(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void WalkMonths(Engine& db, const std::u16string& earliest, const std::u16string& latest)
{
    const std::optional<std::int64_t> count = MonthCount(earliest, latest);
    std::u16string current = earliest;
    for (std::int64_t i = 0; count && i < *count; ++i) {
        FirstRow(db.handle(), MonthStartQuery(earliest, i),
                 [&](sqlite3_stmt* s) { current = Text16(s, 0); });
        if (current.empty())
            continue;
        int rows = 0;
        FirstRow(db.handle(), MonthRowCountQuery(current),
                 [&](sqlite3_stmt* s) { rows = sqlite3_column_int(s, 0); });
        if (rows == 0)
            db.exec(MonthInsert(current).c_str());
    }
}

// The verifier's statements in its order, in its one transaction, without
// the wrapper.
size_t VerifyThroughEngine(Engine& db)
{
    db.exec(kBeginVerify);
    std::u16string earliest = u"1970-01-01", latest = u"2099-12-31";
    FirstRow(db.handle(), kSpanQuery, [&](sqlite3_stmt* s) {
        earliest = Text16(s, 0);
        latest = Text16(s, 1);
    });
    WalkMonths(db, earliest, latest);
    struct Month {
        std::int64_t nMonthID;
        std::u16string strStartDay, strLastDay, strNextDay;
    };
    std::vector<Month> months;
    sqlite3_stmt* list = Prepare16(db.handle(), kMonthListQuery);
    while (sqlite3_step(list) == SQLITE_ROW)
        months.push_back({sqlite3_column_int(list, 0), Text16(list, 1), Text16(list, 2), Text16(list, 3)});
    sqlite3_finalize(list);
    for (const Month& month : months) {
        double sums[3] = {0.0, 0.0, 0.0};
        FirstRow(db.handle(), MonthSumQuery(month.strStartDay, month.strNextDay),
                 [&](sqlite3_stmt* s) {
                     for (int i = 0; i < 3; ++i)
                         sums[i] = sqlite3_column_double(s, i);
                 });
        db.exec(MonthUpdate(sums[0], sums[1], sums[2], month.nMonthID).c_str());
    }
    db.exec(kSettleTotalUpdate);
    db.exec(kCommitVerify);
    return months.size();
}

void CApiCase(benchmark::State& state)
{
    Guarded(state, [&] {
        GrownAccountSet();
        const PeakMemory memory;
        size_t months = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const fs::path file = FreshCopy();
            state.ResumeTiming();
            Engine db(file);
            months = VerifyThroughEngine(db);
        }
        memory.report(state);
        state.counters["months"] = static_cast<double>(months);
    });
}

// What both programs must leave: every month row and the cash amount, exactly.
std::string WrittenRows(const fs::path& file)
{
    Engine db(file);
    std::string rows;
    sqlite3_stmt* stmt = Prepare16(
        db.handle(), u"SELECT quote(Month)||quote(InAmount)||quote(OutAmount)||quote(Balance) "
                     u"FROM AccountMonth UNION ALL SELECT quote(CurAmount) FROM SettleAcct");
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)) + std::string("\n");
    sqlite3_finalize(stmt);
    return rows;
}

// The rows acctmgr verify writes, once per run: the shell's pass is only a
// fair reference when it writes the same.
const std::string& VerifiedRows()
{
    static const std::string rows = [] {
        const fs::path file = FreshCopy();
        long peakKb = 0;
        if (!RunProgram({AcctMgrPath(), "verify", "--db", file.string()}, "/dev/null", "/dev/null",
                        peakKb))
            throw std::runtime_error("acctmgr verify failed");
        return WrittenRows(file);
    }();
    return rows;
}

// The program as a user runs it, or the shell's aggregate pass, each
// iteration on a fresh copy of the grown file.
void ProgramCase(benchmark::State& state, bool acctmgr)
{
    if (!acctmgr && ShellPath().empty()) {
        state.SkipWithError("the sqlite3 shell is not installed");
        return;
    }
    Guarded(state, [&] {
        GrownAccountSet();
        const fs::path file = ScratchDir() / "verify.zep";
        const std::vector<std::string> argv =
            acctmgr ? std::vector<std::string>{AcctMgrPath(), "verify", "--db", file.string()}
                    : std::vector<std::string>{ShellPath(), file.string()};
        const fs::path input = acctmgr ? fs::path("/dev/null") : fs::path(ACCTMGR_VERIFY_AGGREGATE);
        TimeProgram(state, argv, input, FreshCopy);
        if (WrittenRows(file) != VerifiedRows())
            throw std::runtime_error("the two do not write the same rows");
    });
}

[[maybe_unused]] const bool kRegistered = [] {
    AddCase("Verifier/TenYears", 3, VerifierCase);
    AddCase("Verifier/TenYears_CApiLimit", 3, CApiCase);
    // The programs side by side: acctmgr verify against the shell's pass.
    AddCase("Verifier/TenYears_AcctmgrVerify", 5, [](benchmark::State& s) { ProgramCase(s, true); });
    AddCase("Verifier/TenYears_Sqlite3ShellAggregate", 5,
            [](benchmark::State& s) { ProgramCase(s, false); });
    return true;
}();

}  // namespace
