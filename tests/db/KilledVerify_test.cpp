// The process killed in the middle of the verification (power cut, task
// manager): the file stays a sound database, the months already written
// stay, and the next verification completes with the same rows as one that
// was never interrupted. Native only: the kill needs fork().
#ifndef _WIN32

#include "AccountVerifier.h"
#include "FaultSupport.h"
#include "FaultVfs.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
    AccountMonthList list;
    VerifyAccounts(db, list);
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
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            FaultVfs vfs;
            if (at == At::Sync)
                vfs.ExitAtSync(n, kKilled);
            else
                vfs.ExitAtWrite(n, kKilled);
            Verify(file);
            status = 0;
        } catch (...) {
        }
        std::_Exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KilledVerification, FileStaysSoundAndTheNextRunCompletesTheSame)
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
    ASSERT_GT(syncs, 8);
    const std::vector<std::string> months = Months(whole);
    ASSERT_EQ(months.size(), 12u);

    struct Case {
        At at;
        int n;
    } cases[] = {
        {At::Sync, 1},           {At::Sync, 2},           {At::Sync, syncs / 3},
        {At::Sync, syncs / 2},   {At::Sync, syncs - 1},   {At::Write, 1},
        {At::Write, writes / 3}, {At::Write, writes / 2}, {At::Write, writes - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at == At::Sync ? "killed at sync " : "killed at write ") +
                     std::to_string(c.n));
        const fs::path file = dir.file("killed.zep");
        fs::remove(file);
        fs::copy_file(original, file);
        ASSERT_EQ(VerifyKilledAt(file, c.at, c.n), kKilled);

        // Opening it rolls back the statement the kill interrupted.
        EXPECT_EQ(IntegrityOf(file), "ok");
        const std::vector<std::string> kept =
            RowsOf(file, "select Month from AccountMonth order by AccountMonthID");
        const std::vector<std::string> all =
            RowsOf(whole, "select Month from AccountMonth order by AccountMonthID");
        ASSERT_LE(kept.size(), all.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), all.begin()))
            << "the months written before the kill are those of a whole run";

        Verify(file);
        EXPECT_EQ(Months(file), months);
        EXPECT_EQ(Settle(file), Settle(whole));
    }
}

}  // namespace

#endif
