// acctmgr diff and run --dry-run: what changed, and a script tried on a
// private copy.
#include "AcctMgrCli.h"
#include "CppSQLite3U.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

namespace {

// Holds what one in-process call of the command line gave back. Cli fills it from the return value
// and two string streams, so the tests can compare status, standard output and standard error
// separately and to the byte.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// A script passed as input is what run reads when its operand is "-". The streams belong to the
// call, so nothing one command wrote can turn up in the outcome of the next.
Outcome Cli(std::vector<std::u16string> args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunAcctMgrCli(args, in, out, err, nullptr, {});
    return {status, out.str(), err.str()};
}

// Starts each test with two equal files, data.zep and copy.zep. A test then changes one of them
// through Exec and looks at the difference through Cli.
class DiffCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SQLite takes a file of zero length as an empty database, so the tables go into a file
        // that already exists.
        WriteBytes(dbFile, "");
        CppSQLite3DB db;
        db.open(db16().c_str());
        db.execDML(u"create table t(id integer primary key, a); insert into t values(1, '甲'), (2, '乙');"
                   u"create table log(x);");
        // Closed first because the next step copies the file through the file system, behind
        // SQLite's back.
        db.close();
        std::filesystem::copy_file(dbFile, otherFile);
    }
    std::u16string db16() const { return dbFile.u16string(); }
    std::u16string other16() const { return otherFile.u16string(); }
    // Uses a connection of its own that ends with the call, so the change is in the file before
    // the next command opens it.
    void Exec(const std::filesystem::path& file, const std::string& sql)
    {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        db.execDMLUtf8(sql);
    }

    TempDir dir;
    // Must stay below dir: members are initialised in the order they are declared, and both paths
    // are made from it.
    std::filesystem::path dbFile = dir.file("data.zep"), otherFile = dir.file("copy.zep");
};

TEST_F(DiffCommands, TheSummaryAndItsExitStatus)
{
    Outcome r = Cli({u"diff", u"--db", db16(), other16()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "没有差异。\n");
    EXPECT_EQ(r.err, "");

    Exec(dbFile, "update t set a='丙' where id=2; insert into t values(3, NULL); drop table log;"
                 "create index ta on t(a);");
    r = Cli({u"diff", u"--db", db16(), other16()});
    EXPECT_EQ(r.status, 3);
    // The set given with --db is the newer side. Table log is missing there and so counts as
    // deleted, index ta as new, row 3 as added and row 2 as changed.
    EXPECT_EQ(r.out, "删除表：log\n新增索引：ta\n表 t：新增 1 行，删除 0 行，更改 1 行\n");
    EXPECT_EQ(r.err, "");
    // The other way round.
    r = Cli({u"diff", u"--db", other16(), db16()});
    EXPECT_EQ(r.status, 3);
    // Row 3 now counts as deleted and log as new, while row 2 is one changed row in either
    // direction.
    EXPECT_EQ(r.out, "新增表：log\n删除索引：ta\n表 t：新增 0 行，删除 1 行，更改 1 行\n");
}

TEST_F(DiffCommands, TheRowsTurnTheFileIntoTheSet)
{
    Exec(dbFile, "update t set a=x'00ff' where id=1; delete from t where id=2; insert into t values(7, 0.1);");
    const Outcome r = Cli({u"diff", u"--rows", u"--db", db16(), other16()});
    EXPECT_EQ(r.status, 3);
    // Column id is an integer primary key and therefore the rowid itself, so rowid=1 finds id 1.
    // The 17 significant digits of 0.1 read back as the same double.
    EXPECT_EQ(r.out, "UPDATE \"t\" SET \"a\"=X'00FF' WHERE rowid=1;\n"
                     "DELETE FROM \"t\" WHERE rowid=2;\n"
                     "INSERT INTO \"t\"(\"id\",\"a\") VALUES(7,0.10000000000000001);\n");
    // Run on the other file, the statements must leave nothing to report, which tests their effect
    // and not just their text.
    Exec(otherFile, r.out);
    EXPECT_EQ(Cli({u"diff", u"--db", db16(), other16()}).out, "没有差异。\n");
}

TEST_F(DiffCommands, WhatCannotBeCompared)
{
    Outcome r = Cli({u"diff", u"--db", db16(), dir.file("none.zep").u16string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("打开数据库失败！\n", 0), 0u) << r.err;
    // A plain SQLite open would create the missing file, so its absence is checked as well as the
    // message.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.zep")));

    r = Cli({u"run", u"--rows", u"-"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("命令 run 没有选项：--rows\n", 0), 0u) << r.err;
}

TEST_F(DiffCommands, ADryRunLeavesTheFileByteForByteAndSaysWhatWouldChange)
{
    // An hour ago, so that a write in the same second would show.
    const auto past = std::filesystem::last_write_time(dbFile) - std::chrono::hours(1);
    std::filesystem::last_write_time(dbFile, past);
    const std::string bytes = ReadBytes(dbFile);

    const Outcome r = Cli({u"run", u"--dry-run", u"--db", db16(), u"-"},
                          "update t set a='丁' where id=1; insert into log values(1); select count(*) from t;");
    EXPECT_EQ(r.status, 0) << r.err;
    // The script's results end their lines in CR LF, while the change summary and the closing line
    // after them end in LF alone.
    EXPECT_EQ(r.out, "update t set a='丁' where id=1; 执行成功。\r\n"
                     "insert into log values(1); 执行成功。\r\n"
                     "select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n"
                     "表 log：新增 1 行，删除 0 行，更改 0 行\n"
                     "表 t：新增 0 行，删除 0 行，更改 1 行\n"
                     "试运行：账套未更改。\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(dbFile), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(dbFile), past);
    // Neither the private copy nor a journal may stay behind beside the set.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"copy.zep", "data.zep"}));
}

TEST_F(DiffCommands, ADryRunOfAScriptWithItsOwnTransactionMatchesARealRun)
{
    const char* scripts[] = {
        "begin; insert into log values(1); update t set a=NULL; commit; select * from log;",
        "begin; delete from t; rollback; insert into log values(2);",
        "begin; insert into log values(3); insert into nothere values(1); commit;",
        "insert into log values(4); begin; delete from t;",  // left open: rolled back, and said
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const Outcome dry = Cli({u"run", u"--dry-run", u"--db", db16(), u"-"}, script);
        // Without its restore point, whose line a dry run never has.
        const Outcome real = Cli({u"run", u"--no-restore-point", u"--db", other16(), u"-"}, script);
        EXPECT_EQ(dry.status, real.status);
        EXPECT_EQ(dry.err, real.err);
        // Stops here if it fails, since substr below would throw for a dry output shorter than the
        // real one.
        ASSERT_EQ(dry.out.rfind(real.out, 0), 0u) << dry.out;
        // What the dry run said would change is what the real run changed.
        const Outcome changed = Cli({u"diff", u"--db", other16(), db16()});
        EXPECT_EQ(dry.out.substr(real.out.size()), changed.out + "试运行：账套未更改。\n");
        // The dry run left dbFile as it was, so copying it again gives the next script the same
        // start. Without the removal copy_file would fail on the existing name.
        std::filesystem::remove(otherFile);
        std::filesystem::copy_file(dbFile, otherFile);
    }
}

}  // namespace
