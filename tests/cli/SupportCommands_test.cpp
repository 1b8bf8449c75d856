// acctmgr backup, verify --dry-run, check and the verification's progress,
// as support staff run them.
#include "AccountBackup.h"
#include "AccountTables.h"
#include "AcctMgrCli.h"
#include "PointSaved.h"
#include "CppSQLite3U.h"
#include "CtrlCStop.h"
#include "CurrentFolder.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>

namespace {

// What one in-process run of the tool left behind. A test reads status first and then the texts.
// The tests expect 0 for success, 1 for a failed command or a check that found something, 2 for
// wrong usage and 130 for a stop by Ctrl+C.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Calls the tool's entry point directly with string streams in place of the console, so no process
// is started. The input text is what a run command given "-" reads as its script. The error text
// goes through WithoutPointSaved before the exact comparisons see it.
Outcome Cli(std::vector<std::u16string> args, bool showProgress = false,
            const std::string& input = {}, CtrlCStop* stop = nullptr)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    // Every progress report shows: the text does not depend on the machine's speed.
    const ProgressDisplay progress{showProgress, std::chrono::milliseconds(0)};
    const int status = RunAcctMgrCli(args, in, out, err, nullptr, progress, stop);
    return {status, out.str(), WithoutPointSaved(err.str())};
}

// Gives each test a fresh account set, data.zep, alone in its own folder. That is why many tests
// can compare the folder's whole list of names: an extra entry is something the command under test
// left there.
class SupportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        Make(dbFile, kAccountTables);
        // The stored figures disagree with the bills on purpose. March holds 1, 2, 3 although its
        // one bill is a sale of 100.5, and April has a purchase but no month row. The verification
        // therefore has one month to correct and one to add.
        Exec(dbFile, u"insert into AccountMonth values(1, '2024-03-01', 1, 2, 3, 1, '现金');"
                     u"insert into SaleBills values('2024-03-05', 0, 100.5);"
                     u"insert into PurBills values('2024-04-20', 0, 40);");
    }

    void Make(const std::filesystem::path& file, const char16_t* sql)
    {
        // The wrapper's open refuses a missing file, so an empty one must be there first. The
        // engine takes a file of zero bytes as a database without tables.
        WriteBytes(file, "");
        Exec(file, sql);
    }
    void Exec(const std::filesystem::path& file, const char16_t* sql)
    {
        // The connection is local so that it is closed on return. The commands that follow then
        // find neither a lock nor an open journal of the test's own.
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        db.execDML(sql);
    }
    std::u16string db16() const { return dbFile.u16string(); }
    // Every row of every table the verification uses, as acctmgr run shows them.
    static std::string Rows(const std::u16string& file)
    {
        // The run command opens the file for writing, so calling this on a file with a leftover
        // journal rolls the transaction back. Take any byte copy that must show the earlier state
        // before calling it.
        return Cli({u"run", u"--db", file, u"-"}, false,
                   "select * from SaleBills;select * from PurBills;select * from Account;"
                   "select * from AccountMonth;select * from SettleAcct")
            .out;
    }

    TempDir dir;
    // Initialised from dir, so it must stay declared after it: members are constructed in the
    // order of declaration.
    std::filesystem::path dbFile = dir.file("data.zep");
};

TEST_F(SupportCommands, BackupGoesBesideTheFileWithATimeStampOrToDest)
{
    Outcome r = Cli({u"backup", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Drops the newline after the printed path. With empty output the length wraps to the largest
    // value and substr still gives an empty string, so the pattern below fails instead of an
    // exception being thrown.
    const std::string printed = r.out.substr(0, r.out.size() - 1);
    EXPECT_TRUE(std::regex_match(printed, std::regex(".*data\\.zep\\.[0-9]{8}-[0-9]{6}\\.bak")))
        << r.out;
    // rfind with position 0 looks at the very start only, so this means "begins with". It shows
    // that the copy lies beside the source, under the source's full path.
    EXPECT_EQ(printed.rfind(ToUtf8(db16()), 0), 0u);
    EXPECT_EQ(Rows(FromUtf8(printed)), Rows(db16()));
    // Guards the comparison above: two runs that both failed to open their file would give equal,
    // empty texts. Finding the sale of March proves that real rows were compared.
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

TEST_F(SupportCommands, ABackupNeverGoesToTheEnginesMemoryDatabase)
{
    // Relative names now resolve inside the test's folder. A file wrongly created as ":memory:"
    // would show up in the list of names below.
    CurrentFolder here(dir.path());
    Outcome r = Cli({u"backup", u"--db", db16(), u":memory:"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "备份失败！\n:memory:: 这是数据库引擎的内存数据库名，不是账套文件"
                     "（名为 :memory: 的文件请写成 ./:memory:）\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});

#ifndef _WIN32  // where a colon in a name names a stream of a file
    // A file of that name, and one whose name the engine could read as an
    // address, are files.
    for (const char16_t* name : {u"./:memory:", u"file:copy.bak"}) {
        r = Cli({u"backup", u"--db", db16(), name});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, ToUtf8(name) + "\n");
        EXPECT_EQ(Rows(name), Rows(db16()));
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{":memory:", "data.zep", "file:copy.bak"}));
#endif
}

TEST_F(SupportCommands, ABackupNeverTakesTheNameOfTheEnginesJournals)
{
    // Beside data.zep, a file named data.zep-wal is what the engine would take for that database's
    // own log. The upper-case suffix shows that the comparison ignores case.
    for (const char16_t* suffix : {u"-journal", u"-wal", u"-shm", u"-JOURNAL"}) {
        const std::u16string dest = db16() + suffix;
        const Outcome r = Cli({u"backup", u"--db", db16(), dest});
        EXPECT_EQ(r.status, 1) << ToUtf8(suffix);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "备份失败！\n备份文件名不能以 -journal、-wal 或 -shm 结尾"
                         "（数据库引擎把这样的文件当作另一数据库的日志）：" +
                             ToUtf8(dest) + "\n");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    }
    // Read-only commands still read the account set itself.
    EXPECT_EQ(Cli({u"check", u"--db", db16()}).status, 0);

    // The same rule holds for creating a database, not just for naming a backup. The script would
    // create a table, so the refusal has to come before the file exists.
    const Outcome r = Cli({u"run", u"--create", u"--db", db16() + u"-wal", u"-"}, false,
                          "create table x(a)");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "打开数据库失败！\n不能创建以 -journal、-wal 或 -shm 结尾的数据库文件：" +
                         ToUtf8(db16()) + "-wal\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
}

TEST_F(SupportCommands, BackupIntoAFolderTakesTheFirstFreeNameOfItsSecond)
{
    const std::filesystem::path folder = dir.file("备份");
    std::filesystem::create_directory(folder);
    // Copies of this second and of the next few are there already.
    const std::time_t now = std::time(nullptr);
    // Occupies the names of five seconds, now to now + 4. The backup must take its time stamp
    // within them, or it finds a free name and the "-2" expected below does not appear.
    for (std::time_t t = now; t < now + 5; ++t)
        WriteBytes(BackupPathFor((folder / "data.zep").u16string(), *std::localtime(&t)), "older");

    const Outcome r = Cli({u"backup", u"--db", db16(), folder.u16string()});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string printed = r.out.substr(0, r.out.size() - 1);
    EXPECT_TRUE(std::regex_match(printed, std::regex(".*data\\.zep\\.[0-9]{8}-[0-9]{6}-2\\.bak")))
        << r.out;
    EXPECT_EQ(printed.rfind(ToUtf8(folder.u16string()), 0), 0u) << printed;
    EXPECT_EQ(Rows(FromUtf8(printed)), Rows(db16()));
    // Counts the earlier copies that still hold their old content, leaving out the new one. Five
    // means that none was overwritten on the way to the free name.
    size_t older = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        older += entry.path().u8string() != printed && ReadBytes(entry.path()) == "older";
    EXPECT_EQ(older, 5u);
}

TEST_F(SupportCommands, DamageInTheSourceIsReportedAsTheSources)
{
    // The precision in %.200c repeats the x 200 times, so each date text is 211 bytes long. 300
    // rows make at least 63,300 bytes, more than the 12 pages of 4096 (49,152 bytes) asserted
    // below.
    Exec(dbFile, u"vacuum;"
                 u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                 u" insert into SaleBills select printf('2010-06-15 %.200c', 'x'), 0, i from n;");
    std::string bytes = ReadBytes(dbFile);
    const size_t page = 4096;
    ASSERT_GT(bytes.size(), 12 * page);
    // Blanks four pages, from the eighth to the fifth from the end. As the file has more than 12
    // pages, at least the first four stay intact, with the header in page 1. The file still opens,
    // and the damage is met later, in the backup itself.
    bytes.replace(bytes.size() - 8 * page, 4 * page, std::string(4 * page, '\0'));
    WriteBytes(dbFile, bytes);

    const Outcome r = Cli({u"backup", u"--db", db16(), dir.file("copy.bak").u16string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("备份失败！\n源数据库已损坏", 0), 0u) << r.err;
    // The unfinished copy must not stay behind, where it could be taken for a usable backup.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
}

// A writer that ended in the middle of its transaction: the file and its
// journal as it left them (copied while the transaction is open, so that
// no writer's lock is beside the copy).
void LeaveAnUnfinishedTransaction(const std::filesystem::path& from,
                                  const std::filesystem::path& to)
{
    CppSQLite3DB writer;
    writer.open(from.u16string().c_str());
    // A small cache makes the engine write changed pages into the file
    // before the commit, as a large transaction does.
    writer.execDML(u"pragma cache_size = 1; begin;"
                   u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000)"
                   u" insert into SaleBills select printf('2024-05-01 %.200c', 'x'), 0, i from n;"
                   u"update AccountMonth set Balance = -1;");
    // Both files are copied while the writer stands still inside its transaction, so they belong
    // together: the database with some changed pages already in it, and the journal with the
    // former content of those pages.
    std::filesystem::copy_file(from, to);
    std::filesystem::copy_file(from.u8string() + "-journal", to.u8string() + "-journal");
    // Restores the source and removes its journal, while the copies keep the unfinished state. The
    // caller can then use the source as the picture of what a rollback must bring back.
    writer.execDML(u"rollback;");
}

TEST_F(SupportCommands, AnUnfinishedTransactionIsNamedAndReadingCommandsWriteNothing)
{
    const std::filesystem::path file = dir.file("killed.zep");
    LeaveAnUnfinishedTransaction(dbFile, file);
    // Taken before the first command. The engine by itself would roll such a journal back even for
    // a reader, so both files are compared byte for byte after each command.
    const std::string bytes = ReadBytes(file), journal = ReadBytes(file.u8string() + "-journal");
    const std::vector<std::string> names = dir.names();
    ASSERT_EQ(names, (std::vector<std::string>{"data.zep", "killed.zep", "killed.zep-journal"}));

    const std::vector<std::vector<std::u16string>> reading = {
        {u"check", u"--db", file.u16string()},
        {u"backup", u"--db", file.u16string()},
        {u"backup", u"--db", file.u16string(), dir.file("copy.bak").u16string()},
        {u"verify", u"--dry-run", u"--db", file.u16string()},
    };
    for (const auto& args : reading) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 1) << ToUtf8(args[0]);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "打开数据库失败！\n" + file.u8string() +
                             ": 文件有未完成的事务（写入它的程序没有正常结束）；"
                             "下次以写方式打开它时，该事务将被回滚。\n");
        EXPECT_EQ(ReadBytes(file), bytes);
        EXPECT_EQ(ReadBytes(file.u8string() + "-journal"), journal);
        EXPECT_EQ(dir.names(), names);
    }

    // As said: the next open for writing rolls it back.
    EXPECT_EQ(Rows(file.u16string()), Rows(db16()));
    // The missing journal shows that the rollback was really done, by the run command inside Rows.
    // AccountMonth holds its old balance of 3 again, not -1.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"data.zep", "killed.zep"}));
}

TEST_F(SupportCommands, AFolderGivenAsTheAccountSetIsNamedAsOne)
{
    const std::u16string folder = dir.path().u16string();
    const std::string said = "打开数据库失败！\n" + ToUtf8(folder) + ": 这是文件夹，不是数据库文件\n";
    // Includes commands that write, that only read and that may create a file, since each must
    // give the same message. The "select 1" passed below is the script for the two run commands.
    const std::vector<std::vector<std::u16string>> commands = {
        {u"run", u"--db", folder, u"-"},
        {u"run", u"--create", u"--db", folder, u"-"},
        {u"verify", u"--db", folder},
        {u"verify", u"--dry-run", u"--db", folder},
        {u"shrink", u"--db", folder},
        {u"backup", u"--db", folder},
        {u"check", u"--db", folder},
    };
    for (const auto& args : commands) {
        const Outcome r = Cli(args, false, "select 1");
        EXPECT_EQ(r.status, 1) << ToUtf8(args[0]);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, said) << ToUtf8(args[0]);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
}

TEST_F(SupportCommands, DryRunPrintsWhatVerifyThenWritesAndTouchesNothing)
{
    const std::string bytes = ReadBytes(dbFile);
    Outcome r = Cli({u"verify", u"--dry-run", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    // March has the sale of 100.5 and no purchase, so 1, 2, 3 become 100.5, 0.0, 100.5. April has
    // just the purchase of 40, and its balance is that month's alone: -40.0. Cash takes both
    // months together: 100.5 - 40 = 60.5.
    EXPECT_EQ(r.out, "新增月份 2024-04-01：收入 0.0，支出 40.0，余额 -40.0\n"
                     "更改月份 2024-03-01：收入 1 → 100.5，支出 2 → 0.0，余额 3 → 100.5\n"
                     "现金账户当前金额：0 → 60.5\n");
    EXPECT_EQ(ReadBytes(dbFile), bytes);

    r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.out, "校验账户数据完成！\n");
    // After the real verification a dry run finds nothing left to change, so verifying twice is
    // the same as verifying once. The option is also accepted after --db and its value.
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
    // A missing table is named once, without its columns. A column is named only where its table
    // exists, as with Account. The result is status 1 although the integrity check passed.
    EXPECT_EQ(r.out, "数据库完好（integrity_check: ok）。\n"
                     "缺少校对账户数据所用的表或列：\n"
                     "  表 PurBills\n  列 Account.ProjectType\n  表 AccountMonth\n  表 SettleAcct\n");
    EXPECT_EQ(ReadBytes(dir.file("old.zep")), bytes);

    // The verification writes AccountMonth and SettleAcct: views will not do.
    Make(dir.file("views.zep"), kAccountTables);
    // The view offers the same columns as the renamed table, so a check of column names alone
    // would let it pass. SaleBillsView is not a name the verification uses and must not be
    // reported.
    Exec(dir.file("views.zep"),
         u"alter table AccountMonth rename to Months;"
         u"create view AccountMonth as select * from Months;"
         u"create view SaleBillsView as select * from SaleBills;");
    r = Cli({u"check", u"--db", dir.file("views.zep").u16string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "数据库完好（integrity_check: ok）。\n"
                     "缺少校对账户数据所用的表或列：\n"
                     "  表 AccountMonth 是视图（校对账户数据要写入它，需要表）\n");

    // What the verification would refuse or leave undone.
    Exec(dbFile, u"insert into AccountMonth values(2, '2024-03-20', 0, 0, 0, 1, '现金');"
                 u"delete from SettleAcct;");
    // The added row is dated 2024-03-20 but falls in the same month as the row of 2024-03-01, so
    // the two are reported together under the first of the month, with both IDs.
    r = Cli({u"check", u"--db", db16()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "数据库完好（integrity_check: ok）。\n校对账户数据所用的表和列齐全。\n"
                     "校对账户数据会拒绝或无法完成：\n"
                     "  月份 2024-03-01 在 AccountMonth 中有 2 行（AccountMonthID 1、2）\n"
                     "  SettleAcct 中没有 SettleAcctID=1 的现金账户（校对账户数据不会设置现金金额）\n");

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
    // The command line's one progress line: rewritten in place, wiped at the end.
    const std::string clear = "\r" + std::string(12, ' ') + "\r";
    // The account set has two months, so each pass counts to 2. The wipe takes 12 blanks because
    // the text is 12 columns wide: four Chinese characters of two columns each, a space, and
    // "1/2".
    EXPECT_EQ(r.err, "\r补齐月份 1/2\r补齐月份 2/2\r重算月份 1/2\r重算月份 2/2" + clear);

    r = Cli({u"verify", u"--db", db16()}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Shows that the silent run did its work: the file changed, so the empty error text does not
    // come from a command that did nothing.
    EXPECT_NE(ReadBytes(dbFile), bytes);
}

// Ctrl+C before the work has got far: here already before it starts (as
// when it ended the console read of a script). The work on a connection
// while it runs: CtrlC_test with a real signal.
TEST_F(SupportCommands, CtrlCStopsWithStatus130AndChangesNothing)
{
    // The run case expects no message, since its script may have been anything; the other commands
    // say what was left undone.
    const struct {
        std::vector<std::u16string> args;
        const char* err;
    } cases[] = {
        {{u"verify", u"--db", db16()}, "已停止校对账户数据，未更改任何数据。\n"},
        {{u"verify", u"--dry-run", u"--db", db16()}, "已停止校对账户数据，未更改任何数据。\n"},
        {{u"run", u"--db", db16(), u"-"}, ""},
        {{u"backup", u"--db", db16(), dir.file("copy.bak").u16string()},
         "已停止备份，未生成备份文件。\n"},
        {{u"backup", u"--db", db16()}, "已停止备份，未生成备份文件。\n"},
    };
    const std::string rows = Rows(db16());
    const std::string bytes = ReadBytes(dbFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.args[0] + u" " + c.args[1]));
        // A new object for each case, because a request stays set once made.
        CtrlCStop stop;
        stop.request();
        const Outcome r = Cli(c.args, false, "delete from SaleBills", &stop);
        // 130 is the shell convention for a program ended by Ctrl+C: 128 plus the signal number 2.
        // The script passed above would delete the sales, so the byte comparison below would
        // notice if it ran.
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadBytes(dbFile), bytes);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    }
    EXPECT_EQ(Rows(db16()), rows);
}

// The steps build on each other and must keep their order. request() returns true while a
// connection is watched or a console read is under way, and false otherwise, when the caller has
// to end the program itself.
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
    // After detaching, a further request must not reach the connection. Its flag is cleared first
    // so that the check below can tell.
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
    // The first operand of backup is its destination, so b.bak is the surplus one, while check
    // takes none at all. The option --dry-run is known, but not to these commands, and the message
    // names the command.
    const std::vector<std::pair<std::vector<std::u16string>, std::string>> cases = {
        {{u"backup", u"a.bak", u"b.bak"}, "多余的参数：b.bak"},
        {{u"check", u"extra"}, "多余的参数：extra"},
        {{u"check", u"--dry-run"}, "命令 check 没有选项：--dry-run"},
        {{u"shrink", u"--dry-run"}, "命令 shrink 没有选项：--dry-run"},
        {{u"backup", u"--dry-run"}, "命令 backup 没有选项：--dry-run"},
    };
    for (const auto& [args, said] : cases) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 2) << ToUtf8(args[0]);
        // The specific complaint must come first and the usage text on the line after it.
        EXPECT_EQ(r.err.rfind(said + "\n用法：acctmgr", 0), 0u) << r.err;
    }
}

}  // namespace
