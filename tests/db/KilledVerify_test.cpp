// The process killed in the middle of the verification (power cut, task
// manager): the file stays a sound database holding exactly what it held
// before (the verification is one transaction, rolled back when the file is
// next opened), and the next verification completes with the same rows as
// one that was never interrupted. Native only: the kill needs fork().
#ifndef _WIN32

#include "AccountVerifier.h"
#include "FaultSupport.h"
#include "FaultVfs.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kKilled = 77;

void Verify(const fs::path& file)
{
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    VerifyAccounts(db);
}

std::vector<std::string> Months(const fs::path& file)
{
    return RowsOf(file,
                  "select AccountMonthID||' '||Month||' '||quote(InAmount)||' '||"
                  "quote(OutAmount)||' '||quote(Balance) from AccountMonth order by 1");
}

std::vector<std::string> Settle(const fs::path& file)
{
    return RowsOf(file, "select SettleAcctID||' '||quote(CurAmount) from SettleAcct order by 1");
}

enum class At { Sync, Write };

// Runs the verification in a child that ends at its n-th sync or write, as
// if killed there; returns the child's exit status.
int VerifyKilledAt(const fs::path& file, At at, int n)
{
    return RunInChild([&] {
        FaultVfs vfs;
        if (at == At::Sync)
            vfs.ExitAtSync(n, kKilled);
        else
            vfs.ExitAtWrite(n, kKilled);
        Verify(file);
    });
}

TEST(KilledVerification, FileKeepsItsDataAndTheNextRunCompletesTheSame)
{
    TempDir dir;
    const fs::path original = dir.file("original.zep");
    MakeAccountSet(original);

    // One uninterrupted run, counting what it syncs and writes.
    const fs::path whole = dir.file("whole.zep");
    fs::copy_file(original, whole);
    int syncs = 0;
    int writes = 0;
    {
        FaultVfs vfs;
        Verify(whole);
        syncs = vfs.Syncs();
        writes = vfs.Writes();
    }
    // One transaction: the journal's syncs and the database file's.
    ASSERT_GE(syncs, 2);
    const std::vector<std::string> months = Months(whole);
    ASSERT_EQ(months.size(), 12u);

    struct Case {
        At at;
        int n;
    };
    // Every sync (the commit has only a few), and writes spread over the run.
    std::vector<Case> cases{{At::Write, 1}, {At::Write, writes / 3}, {At::Write, writes / 2},
                            {At::Write, writes - 1}};
    for (int n = 1; n <= syncs; ++n)
        cases.push_back({At::Sync, n});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at == At::Sync ? "killed at sync " : "killed at write ") +
                     std::to_string(c.n));
        const fs::path file = dir.file("killed.zep");
        fs::remove(file);
        fs::copy_file(original, file);
        ASSERT_EQ(VerifyKilledAt(file, c.at, c.n), kKilled);

        // Opening it rolls back the transaction the kill interrupted.
        EXPECT_EQ(IntegrityOf(file), "ok");
        EXPECT_EQ(ContentOf(file), ContentOf(original)) << "nothing of the verification stays";

        Verify(file);
        EXPECT_EQ(Months(file), months);
        EXPECT_EQ(Settle(file), Settle(whole));
    }
}

}  // namespace

#endif
