// acctmgr backup, verify --dry-run, check and the verification's progress,
// as support staff run them.
#include "AccountTables.h"
#include "AcctMgrCli.h"
#include "CppSQLite3U.h"
#include "CtrlCStop.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Cli(std::vector<std::u16string> args, bool showProgress = false,
            const std::string& input = {}, CtrlCStop* stop = nullptr)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunAcctMgrCli(args, in, out, err, nullptr, showProgress, stop);
    return {status, out.str(), err.str()};
}

class SupportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Make(dbFile, kAccountTables);
        Exec(dbFile, u"insert into AccountMonth values(1, '2024-03-01', 1, 2, 3, 1, '现金');"
                     u"insert into SaleBills values('2024-03-05', 0, 100.5);"
                     u"insert into PurBills values('2024-04-20', 0, 40);");
    }

    void Make(const std::filesystem::path& file, const char16_t* sql)
    {
        WriteBytes(file, "");
        Exec(file, sql);
    }
    void Exec(const std::filesystem::path& file, const char16_t* sql)
    {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        db.execDML(sql);
    }
    std::u16string db16() const { return dbFile.u16string(); }
    // Every row of every table the verification uses, as acctmgr run shows them.
    static std::string Rows(const std::u16string& file)
    {
        return Cli({u"run", u"--db", file, u"-"}, false,
                   "select * from SaleBills;select * from PurBills;select * from Account;"
                   "select * from AccountMonth;select * from SettleAcct")
            .out;
    }

    TempDir dir;
    std::filesystem::path dbFile = dir.file("data.zep");
};

TEST_F(SupportCommands, BackupGoesBesideTheFileWithATimeStampOrToDest)
{
    Outcome r = Cli({u"backup", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string printed = r.out.substr(0, r.out.size() - 1);
    EXPECT_TRUE(std::regex_match(printed, std::regex(".*data\\.zep\\.[0-9]{8}-[0-9]{6}\\.bak")))
        << r.out;
    EXPECT_EQ(printed.rfind(ToUtf8(db16()), 0), 0u);
    EXPECT_EQ(Rows(FromUtf8(printed)), Rows(db16()));
    EXPECT_NE(Rows(db16()).find("2024-03-05 0 100.5"), std::string::npos) << Rows(db16());

    const std::u16string dest = dir.file("copy.bak").u16string();
    r = Cli({u"backup", u"--db", db16(), dest});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ToUtf8(dest) + "\n");

    // Never over an existing file: the older copy stays as it was.
    WriteBytes(dir.file("copy.bak"), "older");
    r = Cli({u"backup", u"--db", db16(), dest});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "备份失败！\n备份文件已存在：" + ToUtf8(dest) + "\n");
    EXPECT_EQ(ReadBytes(dir.file("copy.bak")), "older");
}

TEST_F(SupportCommands, DryRunPrintsWhatVerifyThenWritesAndTouchesNothing)
{
    const std::string bytes = ReadBytes(dbFile);
    Outcome r = Cli({u"verify", u"--dry-run", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "新增月份 2024-04-01：收入 0.0，支出 40.0，余额 -40.0\n"
                     "更改月份 2024-03-01：收入 1 → 100.5，支出 2 → 0.0，余额 3 → 100.5\n"
                     "现金账户当前金额：0 → 60.5\n");
    EXPECT_EQ(ReadBytes(dbFile), bytes);

    r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.out, "校验账户数据完成！\n");
    r = Cli({u"verify", u"--db", db16(), u"--dry-run"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "校对账户数据不会更改任何数据。\n");

    // The dry run fails as the verification would.
    Exec(dbFile, u"insert into SaleBills values('1021-01-05', 0, 7);");
    r = Cli({u"verify", u"--dry-run", u"--db", db16()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("校验账户数据失败：日期 1021-01-05 超出", 0), 0u) << r.err;
}

TEST_F(SupportCommands, CheckNamesWhatIsWrong)
{
    Outcome r = Cli({u"check", u"--db", db16()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "数据库完好（integrity_check: ok）。\n校对账户数据所用的表和列齐全。\n");

    Make(dir.file("old.zep"),
         u"create table SaleBills(BillDate, IsSystem, GetAmount);"
         u"create table Account(AccountDate, InAmount, OutAmount);");
    const std::string bytes = ReadBytes(dir.file("old.zep"));
    r = Cli({u"check", u"--db", dir.file("old.zep").u16string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "数据库完好（integrity_check: ok）。\n"
                     "缺少校对账户数据所用的表或列：\n"
                     "  表 PurBills\n  列 Account.ProjectType\n  表 AccountMonth\n  表 SettleAcct\n");
    EXPECT_EQ(ReadBytes(dir.file("old.zep")), bytes);

    WriteBytes(dir.file("notes.zep"), "这不是数据库");
    r = Cli({u"check", u"--db", dir.file("notes.zep").u16string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("file is not a database"), std::string::npos) << r.err;
}

TEST_F(SupportCommands, VerifyShowsProgressOnlyWhenAskedTo)
{
    const std::string bytes = ReadBytes(dbFile);
    Outcome r = Cli({u"verify", u"--dry-run", u"--db", db16()}, true);
    EXPECT_EQ(r.status, 0);
    const std::string clear = "\r" + std::string(40, ' ') + "\r";
    EXPECT_EQ(r.err, "\r补齐月份 1/2    \r补齐月份 2/2    \r重算月份 1/2    \r重算月份 2/2    " + clear);

    r = Cli({u"verify", u"--db", db16()}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(ReadBytes(dbFile), bytes);
}

// Ctrl+C before the work has got far: here already before it starts (as
// when it ended the console read of a script). The work on a connection
// while it runs: CtrlC_test with a real signal.
TEST_F(SupportCommands, CtrlCStopsWithStatus130AndChangesNothing)
{
    const struct {
        std::vector<std::u16string> args;
        const char* err;
    } cases[] = {
        {{u"verify", u"--db", db16()}, "已停止校对账户数据，未更改任何数据。\n"},
        {{u"verify", u"--dry-run", u"--db", db16()}, "已停止校对账户数据，未更改任何数据。\n"},
        {{u"run", u"--db", db16(), u"-"}, ""},
    };
    const std::string rows = Rows(db16());
    const std::string bytes = ReadBytes(dbFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.args[0] + u" " + c.args[1]));
        CtrlCStop stop;
        stop.request();
        const Outcome r = Cli(c.args, false, "delete from SaleBills", &stop);
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadBytes(dbFile), bytes);
    }
    EXPECT_EQ(Rows(db16()), rows);
}

TEST(CtrlCStop, InterruptsTheWatchedConnectionAndSaysWhetherAnythingListens)
{
    CppSQLite3DB db;
    db.open(u"");
    CtrlCStop stop;
    EXPECT_FALSE(stop.request());  // nothing listens: the program ends
    EXPECT_TRUE(stop.requested());
    EXPECT_FALSE(db.isInterrupted());
    stop.watch(&db);  // a stop made before is passed on
    EXPECT_TRUE(db.isInterrupted());
    db.clearInterrupt();
    EXPECT_TRUE(stop.request());
    EXPECT_TRUE(db.isInterrupted());
    stop.watch(nullptr);
    db.clearInterrupt();
    EXPECT_FALSE(stop.request());
    EXPECT_FALSE(db.isInterrupted());
    EXPECT_FALSE(stop.onlyReadSoFar());
    stop.setReading(true);
    EXPECT_TRUE(stop.request());  // a console read ends
    EXPECT_FALSE(stop.onlyReadSoFar());  // work was done before
}

TEST(SupportCommandsUsage, ExtraOperandsAndMisplacedOptions)
{
    const std::vector<std::vector<std::u16string>> cases = {
        {u"backup", u"a.bak", u"b.bak"},
        {u"check", u"extra"},
        {u"check", u"--dry-run"},
        {u"shrink", u"--dry-run"},
        {u"backup", u"--dry-run"},
    };
    for (const auto& args : cases) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 2) << ToUtf8(args[0]);
        EXPECT_EQ(r.err.rfind("usage: acctmgr", 0), 0u);
    }
}

}  // namespace
