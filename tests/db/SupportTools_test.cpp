// The support staff's tools over the core: the online backup, the dry run of
// the verification and the health check.
#include "AccountBackup.h"
#include "AccountSetCheck.h"
#include "FaultSupport.h"
#include "FaultVfs.h"
#include "UserTexts.h"
#include "Utf8.h"
#include "VerifyPreview.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The host product's side: a connection in the middle of a write.
class OtherProgram {
public:
    // The engine takes file names in UTF-8, hence u8string(). Without SQLITE_OPEN_CREATE a wrong
    // path is not turned into a new empty database.
    explicit OtherProgram(const fs::path& file)
    {
        sqlite3_open_v2(file.u8string().c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing rolls back a transaction still open. AFailedBackupLeavesNoFile relies on this to
    // release the exclusive lock and undo its delete.
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Returns the engine's result code. sqlite3_exec stops at the first statement that fails, so
    // SQLITE_OK means that the whole text ran, and a test that asserts it knows its lock is held.
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// The framework builds a new fixture for each test, so no test sees another's files. The member
// order matters: books is made from dir, and source, declared last, is destroyed first, while the
// folder object still exists.
class SupportTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeAccountSet(books);
        // As acctmgr opens it, before any other program takes a lock.
        source.openReadOnly(books.u16string().c_str());
    }

    // Gives nothing on success and the UTF-8 message on an AccountBackupError, so a test can
    // compare either in one line. An exception of another type is not caught and fails the test.
    std::optional<std::string> Backup(const fs::path& dest)
    {
        try {
            BackupToNewFile(source, dest.u16string());
        } catch (const AccountBackupError& e) {
            return ToUtf8(e.message());
        }
        return std::nullopt;
    }

    TempDir dir;
    fs::path books = dir.file("data.zep");
    CppSQLite3DB source;
};

// ---------------------------------------------------------------------------
// Backup.

TEST_F(SupportTools, BackupIsAnIntactCopyThatLeavesTheBooksAlone)
{
    // The raw bytes are compared, not only the rows, so even a change to the file's header would
    // show. The list of names at the end also rules out a journal or a working file left in the
    // folder.
    const std::string bytes = ReadBytes(books);
    EXPECT_EQ(Backup(dir.file("copy.bak")), std::nullopt);
    EXPECT_EQ(IntegrityOf(dir.file("copy.bak")), "ok");
    EXPECT_EQ(ContentOf(dir.file("copy.bak")), ContentOf(books));
    EXPECT_EQ(ReadBytes(books), bytes);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"copy.bak", "data.zep"}));
}

TEST_F(SupportTools, BackupBesideAWriterCopiesOnlyWhatIsCommitted)
{
    const std::vector<std::string> committed = ContentOf(books);
    OtherProgram host(books);
    // An immediate transaction takes the write lock but still lets others read, so the backup need
    // not wait here. The committed rows were read before the insert and are what the copy must
    // match.
    ASSERT_EQ(host.Exec("begin immediate; insert into SaleBills values ('2010-12-30', 0, 9);"),
              SQLITE_OK);
    EXPECT_EQ(Backup(dir.file("copy.bak")), std::nullopt);
    EXPECT_EQ(ContentOf(dir.file("copy.bak")), committed);
    // With a rollback journal a commit needs all readers gone, and this connection sets no busy
    // timeout. SQLITE_OK therefore also shows that the finished backup holds no lock on the books.
    EXPECT_EQ(host.Exec("commit;"), SQLITE_OK);
}

TEST_F(SupportTools, BackupWaitsForACommittingWriterThenCopiesItsWork)
{
    OtherProgram host(books);
    // The lock a writer holds while it writes its changes into the file:
    // no reader may start until it commits.
    ASSERT_EQ(host.Exec("begin exclusive; insert into SaleBills values ('2010-12-30', 0, 9);"),
              SQLITE_OK);
    // The commit comes from a second thread because the main one is blocked inside the backup. The
    // 300 ms must stay well below the busy timeout of source, or the backup gives up before the
    // lock goes.
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        host.Exec("commit;");
    });
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> failure = Backup(dir.file("copy.bak"));
    // Taken before the join, so it measures the backup alone. The clock starts after the thread
    // does, so a little of the 300 ms may already be gone; the lower bound of 250 ms allows for
    // that.
    const auto waited = std::chrono::steady_clock::now() - start;
    commit.join();
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_EQ(IntegrityOf(dir.file("copy.bak")), "ok");
    EXPECT_EQ(ContentOf(dir.file("copy.bak")), ContentOf(books));
    // The total includes the row committed during the wait, so the copy was read after the commit
    // and not from an earlier state.
    EXPECT_EQ(RowsOf(dir.file("copy.bak"), "select count(*) from SaleBills"),
              std::vector<std::string>{"13"});
}

TEST_F(SupportTools, AFailedBackupLeavesNoFile)
{
    const fs::path dest = dir.file("copy.bak");
    {
        OtherProgram host(books);
        ASSERT_EQ(host.Exec("begin exclusive; delete from SaleBills;"), SQLITE_OK);
        // With the lock held to the end of the block, the backup can only time out; 50 ms keeps
        // that short. The default is put back because the later backups of this test use the same
        // connection.
        source.setBusyTimeout(50);
        EXPECT_EQ(Backup(dest), "无法复制到 " + dest.u8string() + "：database is locked");
        source.setBusyTimeout(CppSQLite3DB::kDefaultBusyTimeoutMs);
        EXPECT_FALSE(fs::exists(dest));
    }  // the host rolls back: its journal goes
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    {
        // The fault applies to this block only. The write limit of 4096 bytes is far less than the
        // database needs, so the failure falls inside the copy, after the work has begun.
        FaultVfs vfs;
        vfs.FailWritesAfter(4096);  // the disk fills up during the copy
        const std::optional<std::string> failure = Backup(dest);
        ASSERT_NE(failure, std::nullopt);
        // rfind with position 0 matches at the start or not at all, so this tests a prefix. Only
        // the part before the engine's own wording is fixed.
        EXPECT_EQ(failure->rfind("无法复制到 " + dest.u8string() + "：", 0), 0u) << *failure;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    }
    // A folder that does not exist fails when the file is created, before any copying, and so has
    // a message different from the two above.
    EXPECT_EQ(Backup(dir.file("no such folder") / "copy.bak"),
              "无法创建备份文件：" + (dir.file("no such folder") / "copy.bak").u8string());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    EXPECT_EQ(IntegrityOf(books), "ok");
}

TEST_F(SupportTools, BackupNeverWritesOverAnExistingFile)
{
    const fs::path dest = dir.file("copy.bak");
    WriteBytes(dest, "an older backup");
    EXPECT_EQ(Backup(dest), "备份文件已存在：" + dest.u8string());
    EXPECT_EQ(ReadBytes(dest), "an older backup");
    // The books themselves as the destination are refused by the same rule, which keeps a backup
    // from replacing its own source.
    EXPECT_EQ(Backup(books), "备份文件已存在：" + books.u8string());
    EXPECT_EQ(IntegrityOf(books), "ok");
}

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    // std::tm counts years from 1900 and months from 0, so 2026-01-05 is stored as 126, 0, 5. The
    // braces zero the fields not set below, such as the weekday.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(BackupPathFor, TheFilesOwnNameAndTheLocalTime)
{
    // Each part of the time is padded with zeros, so 9:07:03 becomes 090703 and names sort by
    // time. The copy number goes before .bak and is left out when none is given.
    EXPECT_EQ(ToUtf8(BackupPathFor(u"D:\\账套\\data.zep", LocalTime(2026, 1, 5, 9, 7, 3))),
              "D:\\账套\\data.zep.20260105-090703.bak");
    EXPECT_EQ(ToUtf8(BackupPathFor(u"books", LocalTime(2026, 12, 31, 23, 59, 59))),
              "books.20261231-235959.bak");
    EXPECT_EQ(ToUtf8(BackupPathFor(u"books", LocalTime(2026, 12, 31, 23, 59, 59), 2)),
              "books.20261231-235959-2.bak");
    EXPECT_EQ(ToUtf8(BackupPathFor(u"books", LocalTime(2026, 12, 31, 23, 59, 59), 12)),
              "books.20261231-235959-12.bak");
}

TEST(BackupPathIn, TheSameNameInAnotherFolder)
{
#ifdef _WIN32
    EXPECT_EQ(ToUtf8(BackupPathIn(u"E:\\备份", u"D:\\账套\\data.zep", LocalTime(2026, 1, 5, 9, 7, 3))),
              "E:\\备份\\data.zep.20260105-090703.bak");
    // A separator at the end of the folder is not doubled, and the source's own folder is dropped
    // whether it is written with slashes or backslashes.
    EXPECT_EQ(ToUtf8(BackupPathIn(u"E:\\备份\\", u"D:/账套/data.zep", LocalTime(2026, 1, 5, 9, 7, 3), 3)),
              "E:\\备份\\data.zep.20260105-090703-3.bak");
#else
    EXPECT_EQ(ToUtf8(BackupPathIn(u"/srv/备份", u"/srv/账套/data.zep", LocalTime(2026, 1, 5, 9, 7, 3))),
              "/srv/备份/data.zep.20260105-090703.bak");
    EXPECT_EQ(ToUtf8(BackupPathIn(u"备份/", u"data.zep", LocalTime(2026, 1, 5, 9, 7, 3), 3)),
              "备份/data.zep.20260105-090703-3.bak");
#endif
}

TEST_F(SupportTools, DefaultNamedCopiesOfOneSecondEachGetANameOfTheirOwn)
{
    // One fixed time for all four calls stands for backups made within the same second, which a
    // real clock could not promise.
    const std::tm t = LocalTime(2026, 1, 5, 9, 7, 3);
    const std::u16string folder = dir.file("备份").u16string();
    fs::create_directory(folder);
    // Elements of a braced list are evaluated from left to right, so index 0 is the first call. It
    // gets the plain name, and the second finds that taken and gets number 2.
    const std::u16string intoFolder[] = {BackupAccountSet(source, books.u16string(), folder, t),
                                         BackupAccountSet(source, books.u16string(), folder, t)};
    EXPECT_EQ(intoFolder[0], BackupPathIn(folder, books.u16string(), t));
    EXPECT_EQ(intoFolder[1], BackupPathIn(folder, books.u16string(), t, 2));
    // Numbers are counted per folder: the copies made above do not matter here, so the first copy
    // beside the books again has no number.
    const std::u16string beside[] = {BackupAccountSet(source, books.u16string(), std::nullopt, t),
                                     BackupAccountSet(source, books.u16string(), std::nullopt, t)};
    EXPECT_EQ(beside[0], BackupPathFor(books.u16string(), t));
    EXPECT_EQ(beside[1], BackupPathFor(books.u16string(), t, 2));
    for (const std::u16string& copy : {intoFolder[0], intoFolder[1], beside[0], beside[1]})
        EXPECT_EQ(ContentOf(copy), ContentOf(books)) << ToUtf8(copy);

    // A named file is still never written over.
    EXPECT_EQ(Backup(fs::path(beside[0])), "备份文件已存在：" + ToUtf8(beside[0]));
}

TEST_F(SupportTools, ABackupNeverTakesTheNameOfADatabasesJournal)
{
    // The last suffix differs only in case and must be refused as well. A file called
    // data.zep-journal would be taken by the engine for the journal of these very books, so the
    // message names the reason.
    for (const char* suffix : {"-journal", "-wal", "-shm", "-Journal"}) {
        const fs::path dest = books.u8string() + suffix;
        const std::optional<std::string> failure = Backup(dest);
        ASSERT_NE(failure, std::nullopt) << suffix;
        EXPECT_EQ(*failure, "备份文件名不能以 -journal、-wal 或 -shm 结尾"
                            "（数据库引擎把这样的文件当作另一数据库的日志）：" +
                                dest.u8string());
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    EXPECT_EQ(IntegrityOf(books), "ok");
}

TEST_F(SupportTools, DamageInTheSourceIsPutDownToTheSource)
{
    const fs::path damaged = dir.file("damaged.zep");
    // Each of the 200 rows holds a text of 211 characters, about 42 KB in all, so the table fills
    // more than ten pages of 4096 bytes. The damage below needs that many.
    ExecFile(damaged, "pragma page_size=4096;"
                      "create table SaleBills(BillDate, IsSystem, GetAmount);"
                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)"
                      " insert into SaleBills select printf('2010-06-15 %.200c', 'x'), 0, i from n;");
    std::string bytes = ReadBytes(damaged);
    // Zeroes four whole pages, from the eighth to the fifth from the end. The first page with the
    // header and the schema stays intact, so the database still opens, and the length of the file
    // does not change.
    bytes.replace(bytes.size() - 8 * 4096, 4 * 4096, std::string(4 * 4096, '\0'));
    WriteBytes(damaged, bytes);

    CppSQLite3DB db;
    db.openReadOnly(damaged.u16string().c_str());
    std::optional<std::string> failure;
    try {
        BackupToNewFile(db, dir.file("copy.bak").u16string());
    } catch (const AccountBackupError& e) {
        failure = ToUtf8(e.message());
    }
    ASSERT_NE(failure, std::nullopt);
    // Only the beginning is compared, as what follows may carry detail from the engine. The point
    // is that the blame falls on the source and not on the new file.
    EXPECT_EQ(failure->rfind("源数据库已损坏", 0), 0u) << *failure;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"damaged.zep", "data.zep"}));
    EXPECT_EQ(ReadBytes(damaged), bytes);
}

TEST_F(SupportTools, AStoppedBackupLeavesNoFileAndTheSameNameWorksAfterIt)
{
    const fs::path dest = dir.file("copy.bak");
    // Stopped before the copy's first step.
    source.interrupt();
    EXPECT_EQ(Backup(dest), ToUtf8(kBackupStoppedText));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    // The stop was asked for before the backup began and still had to end it, so it must be
    // cleared before source is used for the next backup.
    source.clearInterrupt();

    // Stopped while the copy is checked: the stop reaches the copy's
    // connection, which the backup names while it checks.
    std::vector<CppSQLite3DB*> watched;
    // The backup calls this with the connection that a stop should reach at that moment.
    // Interrupting whichever one is not source hits the copy while it is being checked.
    const BackupWatch stopTheCheck = [&](CppSQLite3DB* db) {
        watched.push_back(db);
        if (db != &source)
            db->interrupt();
    };
    try {
        BackupToNewFile(source, dest.u16string(), stopTheCheck);
        ADD_FAILURE() << "not stopped";
    } catch (const AccountBackupError& e) {
        EXPECT_EQ(ToUtf8(e.message()), ToUtf8(kBackupStoppedText));
    }
    // Two calls are expected: one that names the copy, then one that names source again, so that
    // the caller is not left with a pointer to the copy's connection. The first pointer is only
    // compared here, not used.
    ASSERT_EQ(watched.size(), 2u);
    EXPECT_NE(watched[0], &source);
    EXPECT_EQ(watched[1], &source);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});

    // The same connection and the same name work at once, so neither stop left a flag, a lock or a
    // file behind.
    EXPECT_EQ(Backup(dest), std::nullopt);
    EXPECT_EQ(ContentOf(dest), ContentOf(books));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"copy.bak", "data.zep"}));
}

// Another program makes a file of the same name while the copy is made: the
// copy never replaces it.
TEST_F(SupportTools, AFileMadeUnderTheNameMeanwhileIsKept)
{
    const fs::path dest = dir.file("copy.bak");
    // The other file appears only when the copy is already being checked, after the name was free
    // at the start. An existence test at the beginning alone would miss it, so the name must be
    // claimed without replacing.
    const BackupWatch otherCopy = [&](CppSQLite3DB* db) {
        if (db != &source)
            WriteBytes(dest, "the other copy");
    };
    try {
        BackupToNewFile(source, dest.u16string(), otherCopy);
        ADD_FAILURE() << "written over";
    } catch (const AccountBackupError& e) {
        EXPECT_EQ(ToUtf8(e.message()), "备份文件已存在：" + dest.u8string());
    }
    EXPECT_EQ(ReadBytes(dest), "the other copy");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"copy.bak", "data.zep"}));

    // Under a default name the copy takes the next one of its second.
    const std::tm t = LocalTime(2026, 1, 5, 9, 7, 3);
    const std::u16string first = BackupPathFor(books.u16string(), t);
    // The plain name is free when the backup starts and taken before it ends. A default name is
    // not an error in that case: the call has to go on to number 2 and return the path it really
    // used.
    const BackupWatch takeFirst = [&](CppSQLite3DB* db) {
        if (db != &source)
            WriteBytes(fs::path(first), "the other copy");
    };
    EXPECT_EQ(BackupAccountSet(source, books.u16string(), std::nullopt, t, takeFirst),
              BackupPathFor(books.u16string(), t, 2));
    EXPECT_EQ(ReadBytes(fs::path(first)), "the other copy");
    EXPECT_EQ(ContentOf(BackupPathFor(books.u16string(), t, 2)), ContentOf(books));
}

#ifndef _WIN32
// The process killed in the middle of the backup (at a write or a sync of
// the copy, as a kill or a power cut ends it): nothing has the copy's name,
// and the next backup under that name is whole. Native only: fork().
TEST_F(SupportTools, AKilledBackupLeavesNothingUnderItsNameAndTheNextOneWorks)
{
    // The child ends with 0 if the backup finishes or throws, so this separate code proves that
    // the planned kill point was reached.
    constexpr int kKilled = 77;
    // Enough pages for several of the copy's steps.
    ExecFile(books, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
                    " insert into SaleBills select printf('2010-06-15 %.2000c', 'x'), 0, i from n;");
    const std::vector<std::string> content = ContentOf(books);
    // Each its own connection, as a new acctmgr has.
    const auto backup = [&](const fs::path& dest) {
        // A connection must not be carried over a fork, so the child opens its own here and leaves
        // the inherited source alone.
        CppSQLite3DB db;
        db.openReadOnly(books.u16string().c_str());
        BackupToNewFile(db, dest.u16string());
    };
    // An undisturbed backup is counted first. Its numbers of writes and syncs decide where the
    // later runs are killed, so the cases follow the copy's real length.
    int writes = 0, syncs = 0;
    {
        FaultVfs vfs;
        backup(dir.file("whole.bak"));
        writes = vfs.Writes();
        syncs = vfs.Syncs();
    }
    // The minimums keep the cases meaningful: with over 1000 writes, a third of the way and the
    // last but one are different points deep in the copy, and two syncs give at least two kills
    // around a flush.
    ASSERT_GT(writes, 1000);
    ASSERT_GE(syncs, 2);
    fs::remove(dir.file("whole.bak"));

    struct Case {
        bool atSync;
        int n;
    };
    // With 1500 writes the kills come at writes 1, 500 and 1499. Each sync is then added as a case
    // of its own, since those are the steps that decide what is on the disk.
    std::vector<Case> cases{{false, 1}, {false, writes / 3}, {false, writes - 1}};
    for (int n = 1; n <= syncs; ++n)
        cases.push_back({true, n});
    const fs::path dest = dir.file("copy.bak");
    for (const Case& c : cases) {
        SCOPED_TRACE((c.atSync ? "killed at sync " : "killed at write ") + std::to_string(c.n));
        const pid_t child = fork();
        if (child == 0) {
            FaultVfs vfs;
            if (c.atSync)
                vfs.ExitAtSync(c.n, kKilled);
            else
                vfs.ExitAtWrite(c.n, kKilled);
            try {
                backup(dest);
            } catch (...) {
            }
            // std::_Exit runs no destructors and no exit handlers. The child shares the parent's
            // temporary folder and open connection by inheritance and must not clean up either of
            // them.
            std::_Exit(0);
        }
        int status = 0;
        // Waits for this child before looking at the folder. The two status checks below tell a
        // planned exit from a crash by a signal or a backup that ran to its end.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kKilled);
        // The side files are looked for as well, because a journal left under this name could be
        // applied to the next database that gets the name.
        EXPECT_FALSE(fs::exists(dest));
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(fs::exists(dest.u8string() + suffix)) << suffix;
    }
    // What the kills left (unfinished copies beside the name) takes nothing
    // from the next backup, nor does that one touch them.
    const std::vector<std::string> left = dir.names();
    backup(dest);
    EXPECT_EQ(IntegrityOf(dest), "ok");
    EXPECT_EQ(ContentOf(dest), content);
    // With the new copy taken out of the list, the rest must equal the list from before, so the
    // backup neither removed an old remnant nor left one of its own.
    std::vector<std::string> after = dir.names();
    after.erase(std::find(after.begin(), after.end(), "copy.bak"));
    EXPECT_EQ(after, left);
}
#endif

// ---------------------------------------------------------------------------
// The dry run: the same figures as the verification itself.

std::string Describe(const VerifyChanges& changes) { return ToUtf8(DescribeChanges(changes)); }

TEST_F(SupportTools, DryRunShowsExactlyWhatTheVerificationThenWrites)
{
    // A stale cash amount, a month with stale amounts, months missing.
    const std::string bytes = ReadBytes(books);
    // Kept as text in an outer variable, so the preview's connection is gone before the real
    // verification opens the file for writing. That connection is read-only, and the byte
    // comparison confirms that the books did not change.
    std::string preview;
    {
        CppSQLite3DB db;
        db.openReadOnly(books.u16string().c_str());
        preview = Describe(PreviewVerification(db));
    }
    EXPECT_EQ(ReadBytes(books), bytes);

    CppSQLite3DB db;
    db.open(books.u16string().c_str());
    // The real changes are found by comparing the state before and after the verification. Both
    // sides go through the same description, so one comparison covers the months, the amounts and
    // the cash line.
    const VerifySnapshot before = TakeVerifySnapshot(db);
    VerifyAccounts(db);
    EXPECT_EQ(preview, Describe(DiffSnapshots(before, TakeVerifySnapshot(db))));
    // The inner find gives the end of the first line and the outer one the end of the second, so
    // the substring is exactly the first two lines, with their line ends.
    EXPECT_EQ(preview.substr(0, preview.find('\n', preview.find('\n') + 1) + 1),
              "新增月份 2010-01-01：收入 105.0，支出 9.0，余额 96.0\n"
              "新增月份 2010-02-01：收入 205.0，支出 16.0，余额 189.0\n");
    EXPECT_NE(preview.find("更改月份 2010-03-01：收入 7.77 → 305.0，支出 7.77 → 23.0，余额 7.77 → 282.0\n"),
              std::string::npos)
        << preview;
    EXPECT_NE(preview.find("现金账户当前金额：12.34 → "), std::string::npos) << preview;

    CppSQLite3DB again;
    again.openReadOnly(books.u16string().c_str());
    // A second preview on the verified books finds nothing, so verifying twice changes no more
    // than verifying once.
    EXPECT_EQ(Describe(PreviewVerification(again)), "校对账户数据不会更改任何数据。\n");
}

TEST(DiffSnapshots, InsertedChangedAndUnchangedRowsAndTheCashAmount)
{
    // Each amount is a pair: the form shown to the user and an exact form. The pairs let two
    // amounts that look the same still count as different.
    const StoredAmount zero{u"0.0", u"0.0"}, ten{u"10.0", u"10.0"}, null{u"NULL", u"NULL"};
    const StoredAmount textTen{u"'10.0'", u"'10.0'"};
    // Shown as 10.0, but its exact form is slightly above. Row 4 must therefore be reported
    // although its line reads 10.0 → 10.0.
    const StoredAmount nearlyTen{u"10.0", u"1.00000000000000017764e+01"};
    const VerifySnapshot before{{{1, u"2010-01-01", ten, zero, ten},
                                 {2, u"2010-02-15", null, zero, zero},
                                 {3, u"2010-03-01", textTen, zero, ten},
                                 {4, u"2010-04-01", nearlyTen, zero, ten}},
                                StoredAmount{u"12.34", u"12.34"}};
    const VerifySnapshot after{{{1, u"2010-01-01", ten, zero, ten},
                                {2, u"2010-02-15", zero, zero, zero},
                                {3, u"2010-03-01", ten, zero, ten},
                                {4, u"2010-04-01", ten, zero, ten},
                                {5, u"2010-05-01", zero, ten, StoredAmount{u"-10.0", u"-10.0"}}},
                               StoredAmount{u"30.0", u"30.0"}};
    // New months come first, then changed ones, then the cash amount, even though the new row is
    // the last in the snapshot. Row 1 is equal in both and is left out; a changed row lists all
    // three amounts, including the equal ones.
    EXPECT_EQ(Describe(DiffSnapshots(before, after)),
              "新增月份 2010-05-01：收入 0.0，支出 10.0，余额 -10.0\n"
              "更改月份 2010-02-15：收入 NULL → 0.0，支出 0.0 → 0.0，余额 0.0 → 0.0\n"
              "更改月份 2010-03-01：收入 '10.0' → 10.0，支出 0.0 → 0.0，余额 10.0 → 10.0\n"
              "更改月份 2010-04-01：收入 10.0 → 10.0，支出 0.0 → 0.0，余额 10.0 → 10.0\n"
              "现金账户当前金额：12.34 → 30.0\n");

    EXPECT_EQ(Describe(DiffSnapshots(before, before)), "校对账户数据不会更改任何数据。\n");
    // No cash account at all differs from one whose amount is NULL: the first gives no line, the
    // second gives a line once the amount becomes 0.0.
    const VerifySnapshot noCash{{}, std::nullopt};
    EXPECT_EQ(Describe(DiffSnapshots(noCash, noCash)), "校对账户数据不会更改任何数据。\n");
    const VerifySnapshot nullCash{{}, null};
    EXPECT_EQ(Describe(DiffSnapshots(nullCash, VerifySnapshot{{}, zero})),
              "现金账户当前金额：NULL → 0.0\n");
}

// ---------------------------------------------------------------------------
// The health check.

TEST(MissingFromModel, NamesEachMissingTableAndColumn)
{
    const FoundColumns complete = {
        {u"SaleBills", {u"BillID", u"BillDate", u"IsSystem", u"GetAmount"}},
        {u"PurBills", {u"billdate", u"ISSYSTEM", u"GetAmount"}},  // the engine ignores case
        {u"Account", {u"AccountDate", u"InAmount", u"OutAmount", u"ProjectType"}},
        {u"AccountMonth",
         {u"AccountMonthID", u"Month", u"InAmount", u"OutAmount", u"Balance", u"SettleAcctID",
          u"SettleAcctName"}},
        {u"SettleAcct", {u"SettleAcctID", u"CurAmount", u"Memo"}},
    };
    EXPECT_TRUE(MissingFromModel(complete).empty());

    FoundColumns lacking = complete;
    // Account loses one column and AccountMonth four of its seven. With the missing table that
    // makes six names.
    lacking[u"Account"] = {u"AccountDate", u"InAmount", u"OutAmount"};
    lacking[u"AccountMonth"] = {u"AccountMonthID", u"Month", u"Balance"};
    lacking.erase(u"SettleAcct");
    std::vector<std::string> named;
    for (const std::u16string& m : MissingFromModel(lacking))
        named.push_back(ToUtf8(m));
    // A missing table is named once, without its columns, while a table that exists has each
    // missing column named separately.
    EXPECT_EQ(named, (std::vector<std::string>{"列 Account.ProjectType", "列 AccountMonth.InAmount",
                                               "列 AccountMonth.OutAmount",
                                               "列 AccountMonth.SettleAcctID",
                                               "列 AccountMonth.SettleAcctName", "表 SettleAcct"}));
    // With nothing found there is one entry for each of the five tables of the model.
    EXPECT_EQ(MissingFromModel({}).size(), 5u);
}

TEST_F(SupportTools, CheckReadsTheModelAndTheIntegrityOfTheFile)
{
    // On an existing database a new page size takes effect only with the vacuum, and the offsets
    // used for the damage below count in pages of 4096. Account is then replaced by a table
    // without ProjectType, so the model check has one thing to find.
    ExecFile(books, "pragma page_size=4096; vacuum;"
                    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 200)"
                    " insert into SaleBills select printf('2010-06-15 %.200c', 'x'), 0, i from n;"
                    "alter table Account rename to AccountOld;"
                    "create table Account(AccountDate, InAmount, OutAmount);");
    const std::string bytes = ReadBytes(books);
    {
        CppSQLite3DB db;
        db.openReadOnly(books.u16string().c_str());
        EXPECT_TRUE(IntegrityProblems(db).empty());
        const std::vector<std::u16string> missing = MissingFromModel(ReadModelColumns(db));
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(ToUtf8(missing[0]), "列 Account.ProjectType");
    }
    EXPECT_EQ(ReadBytes(books), bytes);

    // Leaf pages of the bills zeroed: the file opens, the check finds it.
    std::string damaged = bytes;
    damaged.replace(bytes.size() - 8 * 4096, 4 * 4096, std::string(4 * 4096, '\0'));
    WriteBytes(books, damaged);
    CppSQLite3DB db;
    db.openReadOnly(books.u16string().c_str());
    std::vector<std::u16string> problems;
    // Damage may be reported as a list of problems or may stop the check with an exception. Either
    // counts as found, so the exception's text joins the list.
    try {
        problems = IntegrityProblems(db);
    } catch (const CppSQLite3Exception& e) {
        problems.emplace_back(e.errorMessage());
    }
    EXPECT_FALSE(problems.empty());
    // The check only reports: even a damaged file keeps every byte.
    EXPECT_EQ(ReadBytes(books), damaged);
}

}  // namespace
