// A disk that fills up while a statement writes: the statement fails with
// the engine's words, and once there is room again the file is sound and
// holds exactly what it held before that statement.
#include "FaultSupport.h"
#include "FaultVfs.h"
#include "ScriptRunner.h"
#include "Utf8.h"

#include "ScriptRunText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kFull[] = "database or disk is full";

void MakeBills(const fs::path& file)
{
    ExecFile(file,
             "create table SaleBills(BillNo TEXT, BillDate TEXT, GetAmount REAL);"
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500)"
             " insert into SaleBills select printf('NO%05d%.80c', i, 'x'), '2010-01-05', i from n;"
             // Free pages, so that VACUUM has something to do.
             "delete from SaleBills where rowid % 3 = 0;");
}

// The script's report, the bytes the whole script writes when the disk has
// room, and the file's content afterwards.
struct Outcome {
    std::string report;
    std::int64_t written = 0;
};

Outcome RunWithBudget(const fs::path& file, const std::u16string& script, std::int64_t budget)
{
    Outcome run;
    FaultVfs vfs;
    vfs.FailWritesAfter(budget);
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    run.report = ToUtf8(RunScriptText(db, script));
    db.close();
    run.written = vfs.BytesWritten();
    return run;
}

// One statement that writes, run on fresh copies with the disk filling up at
// a quarter, half, ... of what it writes.
void CheckFullDiskDuring(const std::u16string& statement)
{
    TempDir dir;
    const fs::path original = dir.file("data.zep");
    MakeBills(original);
    const std::vector<std::string> before = ContentOf(original);

    const fs::path probe = dir.file("probe.zep");
    fs::copy_file(original, probe);
    const Outcome full = RunWithBudget(probe, statement, -1);
    ASSERT_EQ(full.report, ToUtf8(statement) + " 执行成功。\r\n");
    ASSERT_GT(full.written, 0);
    ASSERT_NE(ReadBytes(probe), ReadBytes(original)) << "the statement must change the file";

    for (std::int64_t budget : {std::int64_t(0), full.written / 4, full.written / 2,
                                full.written * 3 / 4, full.written - 1}) {
        SCOPED_TRACE("disk full after " + std::to_string(budget) + " of " +
                     std::to_string(full.written) + " bytes");
        const fs::path file = dir.file("copy.zep");
        fs::remove(file);
        fs::copy_file(original, file);
        const Outcome failed = RunWithBudget(file, statement, budget);
        EXPECT_EQ(failed.report.rfind(ToUtf8(statement) + "执行失败。原因：", 0), 0u)
            << failed.report;
        EXPECT_NE(failed.report.find(kFull), std::string::npos) << failed.report;
        // Opening again rolls back whatever the failed statement left half done.
        EXPECT_EQ(IntegrityOf(file), "ok");
        EXPECT_EQ(ContentOf(file), before);
    }
}

TEST(FullDisk, DuringVacuum)
{
    CheckFullDiskDuring(u"VACUUM;");
}

TEST(FullDisk, DuringAScriptsInserts)
{
    CheckFullDiskDuring(
        u"insert into SaleBills select BillNo || 'b', '2010-02-01', GetAmount "
        u"from SaleBills;");
}

TEST(FullDisk, TheScriptGoesOnAndEarlierStatementsStay)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    MakeBills(file);
    const std::u16string small = u"insert into SaleBills values ('A1', '2010-03-01', 1);";
    const std::u16string large =
        u"insert into SaleBills select BillNo || 'b', '2010-02-01', GetAmount from SaleBills;";
    const std::u16string count = u"select count(*) from SaleBills where BillNo = 'A1';";
    fs::copy_file(file, dir.file("probe.zep"));
    const std::int64_t room = RunWithBudget(dir.file("probe.zep"), small, -1).written;

    // Room for the small insert, not for the large one after it.
    const Outcome run = RunWithBudget(file, small + large + count, room + 100);
    EXPECT_EQ(
        run.report.rfind(ToUtf8(small) + " 执行成功。\r\n" + ToUtf8(large) + "执行失败。原因：", 0),
        0u)
        << run.report;
    EXPECT_NE(run.report.find(kFull), std::string::npos) << run.report;
    EXPECT_NE(run.report.find(ToUtf8(count) + " 执行成功。\r\ncount(*) \r\n1 \r\n"),
              std::string::npos)
        << run.report;
    EXPECT_EQ(IntegrityOf(file), "ok");
    EXPECT_EQ(RowsOf(file, "select count(*) from SaleBills where BillNo like '%b'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(RowsOf(file, "select count(*) from SaleBills where BillNo = 'A1'"),
              std::vector<std::string>{"1"});
}

}  // namespace
