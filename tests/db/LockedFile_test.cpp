// An account set another program holds, or one the user may only read: the
// statements that cannot run say so in the engine's words, the others run,
// and the file stays sound.
#include "AccountVerifier.h"
#include "FaultSupport.h"
#include "FaultVfs.h"
#include "ScriptRunner.h"
#include "Utf8.h"

#include "ScriptRunText.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kTable[] = "create table t(a); insert into t values (1), (2);";
const char16_t kScript[] = u"insert into t values (3);\r\nselect count(*) from t";

// The host product's side: a connection holding a write transaction.
class OtherProgram {
public:
    OtherProgram(const fs::path& file, const char* begin)
    {
        sqlite3_open_v2(file.u8string().c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_rc = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    int rc() const { return m_rc; }
    void Release() { sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

std::u16string Succeeded(std::u16string_view count)
{
    return u"insert into t values (3); 执行成功。\r\nselect count(*) from t; 执行成功。\r\n"
           u"count(*) \r\n" +
           std::u16string(count) + u" \r\n";
}

TEST(LockedAccountSet, WriteWaitsForTheBusyTimeoutThenFailsAndRunsOnceReleased)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    ExecFile(file, kTable);
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    OtherProgram other(file, "begin immediate");
    ASSERT_EQ(other.rc(), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    const std::u16string locked = RunScriptText(db, kScript);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The writer waited out the wrapper's timeout; reading still works.
    EXPECT_GE(waited, std::chrono::milliseconds(CppSQLite3DB::kDefaultBusyTimeoutMs - 250));
    EXPECT_EQ(ToUtf8(locked),
              "insert into t values (3);执行失败。原因：database is locked \r\n"
              "select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n");

    other.Release();
    EXPECT_EQ(ToUtf8(RunScriptText(db, kScript)), ToUtf8(Succeeded(u"3")));
    db.close();
    EXPECT_EQ(IntegrityOf(file), "ok");
}

TEST(LockedAccountSet, ExclusiveLockStopsReadsTooUntilReleased)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    ExecFile(file, kTable);
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    // The wait itself is shown above; here only what fails.
    db.setBusyTimeout(50);
    OtherProgram other(file, "begin exclusive");
    ASSERT_EQ(other.rc(), SQLITE_OK);

    EXPECT_EQ(ToUtf8(RunScriptText(db, kScript)),
              "insert into t values (3);执行失败。原因：database is locked \r\n"
              "select count(*) from t;执行失败。原因：database is locked \r\n");
    other.Release();
    EXPECT_EQ(ToUtf8(RunScriptText(db, kScript)), ToUtf8(Succeeded(u"3")));
    db.close();
    EXPECT_EQ(IntegrityOf(file), "ok");
}

// The host product reading: a transaction that has read, and holds the
// file's read lock until it ends.
const char kAccountTables[] =
    "create table SaleBills(BillDate, IsSystem, GetAmount);"
    "create table PurBills(BillDate, IsSystem, GetAmount);"
    "create table Account(AccountDate, InAmount, OutAmount, ProjectType);"
    "create table AccountMonth(AccountMonthID INTEGER PRIMARY KEY, Month, InAmount, OutAmount,"
    " Balance, SettleAcctID, SettleAcctName);"
    "create table SettleAcct(SettleAcctID, CurAmount);"
    "insert into SettleAcct values (1, 0);"
    "insert into SaleBills values ('2024-01-10', 0, 5), ('2024-06-10', 0, 7);";
const char kReading[] = "begin; select count(*) from SaleBills;";

// The verification needs the write lock a reader keeps it from: it waits for
// it at its start, before any month is worked on, not at its commit.
TEST(LockedAccountSet, AVerificationWaitsForAReaderBeforeItsWork)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    ExecFile(file, kAccountTables);
    CppSQLite3DB db;
    db.open(file.u16string().c_str());
    OtherProgram reader(file, kReading);
    ASSERT_EQ(reader.rc(), SQLITE_OK);

    // The reader ends its transaction as soon as the verification waits.
    std::vector<std::string> events;
    db.setLockWaitListener([&](bool waiting) {
        events.push_back(waiting ? "wait" : "over");
        if (waiting)
            reader.Release();
    });
    const VerifyProgress progress = [&](VerifyStage, std::int64_t, std::int64_t) {
        if (events.empty() || events.back() != "month")
            events.push_back("month");
    };
    EXPECT_NO_THROW(VerifyAccounts(db, progress));
    EXPECT_EQ(events, (std::vector<std::string>{"wait", "over", "month"}));
    EXPECT_EQ(RowsOf(file, "select count(*) from AccountMonth"), std::vector<std::string>{"6"});

    // A reader that stays: the verification fails at its start, with the
    // engine's words, having worked on no month.
    db.setLockWaitListener({});
    db.setBusyTimeout(50);
    ExecFile(file, "delete from AccountMonth;");
    OtherProgram stays(file, kReading);
    ASSERT_EQ(stays.rc(), SQLITE_OK);
    events.clear();
    std::optional<AccountVerifyError> error;
    try {
        VerifyAccounts(db, progress);
    } catch (const AccountVerifyError& e) {
        error = e;
    }
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(error->statement(), kBeginVerify);
    EXPECT_EQ(ToUtf8(error->errorMessage()), "database is locked");
    EXPECT_EQ(events, std::vector<std::string>{});
    stays.Release();
    db.close();
    EXPECT_EQ(RowsOf(file, "select count(*) from AccountMonth"), std::vector<std::string>{"0"});
    EXPECT_EQ(IntegrityOf(file), "ok");
}

// True when the process can still open the file for writing: root ignores
// file modes natively.
bool StillWritable(const fs::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    return out.is_open();
}

void MakeReadOnly(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

void MakeWritable(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST(ReadOnlyAccountSet, WritesFailWithTheirMessagesAndReadsWork)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    ExecFile(file, kTable);
    const std::string bytes = ReadBytes(file);
    MakeReadOnly(file);
    // Where the mode does not bind (root), the engine is made to open the
    // file read-only, which is what it does itself when it may not write.
    std::optional<FaultVfs> vfs;
    if (StillWritable(file)) {
        vfs.emplace();
        vfs->OpenReadOnly(true);
    }
    {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        EXPECT_EQ(
            ToUtf8(RunScriptText(db,
                             u"select count(*) from t;insert into t values (3);"
                             u"update t set a = a + 1;vacuum;select max(a) from t")),
            "select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n"
            "insert into t values (3);执行失败。原因：attempt to write a readonly database \r\n"
            "update t set a = a + 1;执行失败。原因：attempt to write a readonly database \r\n"
            "vacuum;执行失败。原因：attempt to write a readonly database \r\n"
            "select max(a) from t; 执行成功。\r\nmax(a) \r\n2 \r\n");
    }
    vfs.reset();
    MakeWritable(file);
    EXPECT_EQ(ReadBytes(file), bytes);
}

}  // namespace
