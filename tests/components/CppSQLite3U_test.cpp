// The database access wrapper, against real database files.
#include "CppSQLite3U.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The string is returned by value, so U16(path).c_str() is valid only until the end of the full
// expression. Use it directly as an argument and do not keep the pointer.
std::u16string U16(const std::filesystem::path& p)
{
    return p.u16string();
}

// Builds a database file with the engine directly, not through the wrapper.
void MakeDatabase(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.u8string().c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The text belongs to the engine and is copied before it is freed. Without an error the
    // pointer stays null, which a std::string cannot be built from but sqlite3_free accepts.
    std::string message = err ? err : "";
    sqlite3_free(err);
    // Closed before the result is asserted: ASSERT_EQ returns from this helper on failure and
    // would leave the file open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Turns a failure into text that can be compared in one line. Only the wrapper's own exception
// type is caught; a different one escapes and fails the test.
std::u16string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        return e.errorMessage();
    }
    // Unlike any message the tests expect, so a comparison with an expected message fails readably
    // when the call went through.
    return u"(nothing thrown)";
}

// Each test gets a new file with three rows: a plain one, one with nulls, and one whose amount is
// a negative whole number in a REAL column. The numbers 3, 12.5 and -3.0 in the tests come from
// here.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbFile = dir.file("data.zep");
        MakeDatabase(dbFile,
                     "CREATE TABLE SettleAcct(SettleAcctID INTEGER PRIMARY KEY, Name TEXT, CurAmount REAL);"
                     "INSERT INTO SettleAcct VALUES(1, '现金', 12.5);"
                     "INSERT INTO SettleAcct VALUES(2, NULL, NULL);"
                     "INSERT INTO SettleAcct VALUES(3, '银行存款', -3);");
        db.open(U16(dbFile).c_str());
    }

    // Statements the connection holds right now, the counting one excluded.
    int OpenStatements()
    {
        // sqlite_stmt is a table of the engine that lists the prepared statements of the
        // connection asking. The query finds itself there too, hence the subtraction.
        return db.execScalar(u"SELECT count(*) FROM sqlite_stmt") - 1;
    }

    TempDir dir;
    std::filesystem::path dbFile;
    // Declared after dir and so destroyed before it: the database is let go before its folder is,
    // which matters on Windows, where an open file resists deletion.
    CppSQLite3DB db;
};

}  // namespace

TEST(WrapperEngine, RunsTheSameSqliteVersionAsTheNativeBuild)
{
    // Asks the linked library itself, not the header's version macro, so that a library that does
    // not belong to the header is noticed.
    EXPECT_STREQ(sqlite3_libversion(), ACCTMGR_SQLITE_VERSION);
}

TEST(WrapperEngine, HasTheSqlFeaturesOfDebiansBuild)
{
    // Options that change what a user's SQL does must match in both builds.
    CppSQLite3DB db;
    db.open(u"");
    db.execDML(u"CREATE TABLE t(x); INSERT INTO t VALUES(1), (2), (3);");
    // ORDER BY and LIMIT on a DELETE are a syntax error unless the engine was built with them. The
    // rows 1 and 2 go, hence the count of 2.
    EXPECT_EQ(db.execDML(u"DELETE FROM t ORDER BY x LIMIT 2;"), 2);
    // soundex is another build option. The query object lives until the end of the full
    // expression, so its text is copied into a string while it is still valid.
    EXPECT_EQ(std::u16string(db.execQuery(u"SELECT soundex('Robert')").fieldValue(0)), u"R163");
    EXPECT_EQ(db.execScalar(u"SELECT json_array_length('[1,2]')"), 2);
    // Nothing is compared here: without the full-text module the statement would throw and so fail
    // the test.
    db.execDML(u"CREATE VIRTUAL TABLE f USING fts3(body);");
}

// ---- open ------------------------------------------------------------------

TEST(WrapperOpen, ClosedAfterConstructionAndOpenOnlyWhileHoldingADatabase)
{
    TempDir dir;
    MakeDatabase(dir.file("a.db"), "CREATE TABLE t(x);");
    CppSQLite3DB db;
    EXPECT_FALSE(db.isOpen());
    db.open(U16(dir.file("a.db")).c_str());
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM t"), 0);
    db.close();
    EXPECT_FALSE(db.isOpen());
}

TEST(WrapperOpen, MissingFileFailsAndCreatesNothing)
{
    // The host product's folder without its data.zep: no empty account set may appear.
    TempDir dir;
    CppSQLite3DB db;
    // sqlite3_open would create the missing file, so the wrapper has to open without permission to
    // create.
    std::u16string message = MessageOf([&] { db.open(U16(dir.file("data.zep")).c_str()); });
    EXPECT_EQ(message, u"unable to open database file");
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(dir.names().empty());
}

TEST(WrapperOpen, NonDatabaseFileFailsAtOpenAndIsLeftUnchanged)
{
    TempDir dir;
    // Longer than the 100 bytes of a database header, so it is the content that is refused and not
    // the length.
    const std::string bytes = std::string("这不是数据库 / not a database\r\n") + std::string(2000, 'x');
    WriteBytes(dir.file("notes.zep"), bytes);
    CppSQLite3DB db;
    // SQLite opens a file without looking into it and would complain at the first statement. For
    // the message to come from open, the wrapper has to read from the file before it returns.
    std::u16string message = MessageOf([&] { db.open(U16(dir.file("notes.zep")).c_str()); });
    EXPECT_EQ(message, u"file is not a database");
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(ReadBytes(dir.file("notes.zep")), bytes);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"notes.zep"});
}

TEST(WrapperOpen, EmptyPathOpensATemporaryDatabase)
{
    CppSQLite3DB db;
    // To the engine an empty name means a private temporary database, which goes away with its
    // connection. Several tests use this when they need no file.
    db.open(u"");
    ASSERT_TRUE(db.isOpen());
    db.execDML(u"CREATE TABLE t(x); INSERT INTO t VALUES(1);");
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM t"), 1);
}

TEST(WrapperOpen, ChineseFolderAndFileNames)
{
    TempDir dir;
    // UTF-16 literals: a narrow one would be read in the ANSI code page on Windows.
    std::filesystem::create_directory(dir.path() / u"账套");
    std::filesystem::path file = dir.path() / u"账套" / u"数据.zep";
    MakeDatabase(file, "CREATE TABLE t(x);");
    CppSQLite3DB db;
    // The file was made through a UTF-8 name and is opened through a UTF-16 one. As a missing file
    // is an error, success shows that both names lead to the same file.
    db.open(U16(file).c_str());
    EXPECT_TRUE(db.isOpen());
}

TEST(WrapperOpen, AFileNameIsNeverReadAsAUri)
{
    // "mode=memory" would open an empty in-memory database if this were a URI.
    CppSQLite3DB db;
    EXPECT_FALSE(MessageOf([&] { db.open(u"file:missing.db?mode=memory"); }).empty());
    EXPECT_FALSE(db.isOpen());
}

TEST(WrapperOpen, OpeningAgainClosesTheFirstDatabase)
{
    TempDir dir;
    MakeDatabase(dir.file("a.db"), "CREATE TABLE a(x);");
    MakeDatabase(dir.file("b.db"), "CREATE TABLE b(x);");
    CppSQLite3DB db;
    db.open(U16(dir.file("a.db")).c_str());
    db.open(U16(dir.file("b.db")).c_str());
    // Table b exists only in the second file, so finding it shows which database the connection
    // now holds.
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM sqlite_master WHERE name='b'"), 1);
    // A failed open leaves nothing open, not the previous file.
    MessageOf([&] { db.open(U16(dir.file("missing.db")).c_str()); });
    EXPECT_FALSE(db.isOpen());
}

TEST_F(WrapperTest, WaitsAboutFiveSecondsForALockAndLoadsNoExtensions)
{
    // The wait itself: LockedAccountSet in the database tests.
    EXPECT_EQ(CppSQLite3DB::kDefaultBusyTimeoutMs, 5000);
    // The SQL function exists, but the engine refuses it until extensions are switched on for the
    // connection. SQL typed by a user therefore cannot load a library.
    std::u16string message = MessageOf([&] { db.execQuery(u"SELECT load_extension('x')"); });
    EXPECT_EQ(message, u"not authorized");
}

TEST_F(WrapperTest, ALockedDatabaseFailsWithTheEngineMessageAfterTheTimeout)
{
    // Shortened from the default 5000 ms so that the failure comes quickly.
    db.setBusyTimeout(100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile.u8string().c_str(), &other), SQLITE_OK);
    // An exclusive transaction takes the lock at once, without having written anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { db.execDML(u"UPDATE SettleAcct SET CurAmount=0"); }),
              u"database is locked");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed try did no lasting harm: with the lock gone, the same connection changes all
    // three rows.
    EXPECT_EQ(db.execDML(u"UPDATE SettleAcct SET CurAmount=0"), 3);
}

// The host product's connection, holding the file's write lock.
class OtherConnection {
public:
    OtherConnection(const std::filesystem::path& file, const char* lock)
    {
        sqlite3_open(file.u8string().c_str(), &m_db);
        m_rc = sqlite3_exec(m_db, lock, nullptr, nullptr, nullptr);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    int rc() const { return m_rc; }
    void release() { sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr); }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
    // Starts as an error, so that rc() reports success only once a lock has really been taken.
    int m_rc = SQLITE_ERROR;
};

TEST_F(WrapperTest, ALockWaitIsToldToTheListenerAndEndsWhenTheCallIsOver)
{
    db.setBusyTimeout(150);
    std::vector<bool> heard;
    db.setLockWaitListener([&](bool waiting) { heard.push_back(waiting); });
    OtherConnection other(dbFile, "BEGIN EXCLUSIVE");
    ASSERT_EQ(other.rc(), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOf([&] { db.execDML(u"UPDATE SettleAcct SET CurAmount=0"); }),
              u"database is locked");
    // The timeout is kept; once told, not again for every try.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_GT(db.lockWaitRetries(), 0);

    heard.clear();
    other.release();
    EXPECT_EQ(db.execDML(u"UPDATE SettleAcct SET CurAmount=0"), 3);
    EXPECT_TRUE(heard.empty());  // no lock, no wait
}

// A backup into the connection's file waits for its lock as a statement
// does: the waiting connection's listener hears the end of it too.
TEST_F(WrapperTest, ABackupIntoALockedFileEndsTheWaitItTold)
{
    db.setBusyTimeout(150);
    std::vector<bool> heard;
    db.setLockWaitListener([&](bool waiting) { heard.push_back(waiting); });
    CppSQLite3DB from;
    from.open(u"");
    from.execDML(u"CREATE TABLE t(x)");
    OtherConnection other(dbFile, "BEGIN EXCLUSIVE");
    ASSERT_EQ(other.rc(), SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { from.backupTo(db); }), u"database is locked");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    heard.clear();
    other.release();
    from.backupTo(db);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM sqlite_master WHERE name='t'"), 1);
}

TEST_F(WrapperTest, AStopEndsTheWaitForALockAtOnce)
{
    // The listener stands for a front end whose user stops while it waits.
    db.setLockWaitListener([&](bool waiting) {
        if (waiting)
            db.interrupt();
    });
    OtherConnection other(dbFile, "BEGIN EXCLUSIVE");
    ASSERT_EQ(other.rc(), SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { db.execQuery(u"SELECT * FROM SettleAcct"); }), u"database is locked");
    // Stopped while told of the wait, before its first pause ended: the
    // engine was never asked to try again.
    EXPECT_EQ(db.lockWaitRetries(), 0);
}

// Counts without end: only an interrupt finishes it.
const char16_t kEndless[] =
    u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

TEST_F(WrapperTest, InterruptFromAnotherThreadStopsTheRunningStatementWithTheEnginesMessage)
{
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        // The interrupt is repeated every 5 ms until the query has returned, so it does not matter
        // whether the first one falls before or after the start of the statement.
        while (!done.load()) {
            db.interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The call itself blocks: execQuery goes to the first row, and count(*) has none to give until
    // the recursion ends. MessageOf catches the exception, so the thread below is still joined.
    const std::u16string message = MessageOf([&] { db.execQuery(kEndless); });
    // Must come before the join, since the thread runs until it sees this flag. A std::thread
    // destroyed without a join would end the program.
    done.store(true);
    stopper.join();
    EXPECT_EQ(message, u"interrupted");
    EXPECT_TRUE(db.isInterrupted());
}

TEST_F(WrapperTest, AnInterruptBeforeALongStatementStopsItTooUntilCleared)
{
    // Many seconds' work unless stopped.
    const char16_t kLong[] = u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                             u"WHERE x < 1e7) SELECT count(*) FROM c";
    // The engine alone forgets an interrupt made between two statements.
    db.interrupt();
    // One interrupt stops this statement and also the next: the wrapper's mark stays until
    // clearInterrupt() is called, not just until a statement has failed.
    EXPECT_EQ(MessageOf([&] { db.execDML(kLong); }), u"interrupted");
    EXPECT_EQ(MessageOf([&] { db.execQuery(kLong); }), u"interrupted");
    // A short statement still runs: a rollback after a stop must.
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM SettleAcct"), 3);
    db.clearInterrupt();
    EXPECT_FALSE(db.isInterrupted());
    // The last row let through is 99999, which yields 100000, so the count is 100000. Getting the
    // full count shows that the interrupt no longer has any effect.
    EXPECT_EQ(db.execScalar(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                            u"WHERE x < 100000) SELECT count(*) FROM c"),
              100000);
}

// A database opened aside and taken over: the engine calls back the
// connection that has it now (its busy timeout, listener and stop), never
// the object that opened it, which is gone.
TEST(WrapperOpen, ATakenOverDatabaseCallsBackTheConnectionThatHasIt)
{
    TempDir dir;
    MakeDatabase(dir.file("a.db"), "CREATE TABLE a(x);");
    MakeDatabase(dir.file("b.db"), "CREATE TABLE b(x);");
    CppSQLite3DB db;
    db.open(U16(dir.file("a.db")).c_str());
    db.setBusyTimeout(100);
    std::vector<bool> heard;
    db.setLockWaitListener([&](bool waiting) { heard.push_back(waiting); });
    {
        CppSQLite3DB opened;
        opened.open(U16(dir.file("b.db")).c_str());
        opened.setBusyTimeout(60000);
        db.takeOver(opened);
        EXPECT_FALSE(opened.isOpen());
    }
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM sqlite_master WHERE name='b'"), 1);

    OtherConnection other(dir.file("b.db"), "BEGIN EXCLUSIVE");
    ASSERT_EQ(other.rc(), SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { db.execDML(u"INSERT INTO b VALUES(1)"); }), u"database is locked");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    other.release();

    db.interrupt();
    EXPECT_EQ(MessageOf([&] { db.execQuery(kEndless); }), u"interrupted");
    db.clearInterrupt();
    EXPECT_EQ(db.execDML(u"INSERT INTO b VALUES(1)"), 1);
    // Taking over a closed connection leaves nothing open.
    CppSQLite3DB closed;
    db.takeOver(closed);
    EXPECT_FALSE(db.isOpen());
}

TEST(WrapperInterrupt, OnAClosedConnectionDoesNothing)
{
    CppSQLite3DB db;
    // There is no connection to pass the request to, but the mark is kept all the same.
    db.interrupt();
    EXPECT_TRUE(db.isInterrupted());
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(WrapperTest, InTransactionWhileAStatementsTransactionIsOpen)
{
    EXPECT_FALSE(db.inTransaction());
    // The transaction is begun by SQL text and not by a method of the wrapper, so the answer has
    // to follow the engine's own state.
    db.execDML(u"BEGIN");
    EXPECT_TRUE(db.inTransaction());
    db.execDML(u"COMMIT");
    EXPECT_FALSE(db.inTransaction());
}

// ---- statements ------------------------------------------------------------

TEST_F(WrapperTest, QueryRowsWithNullsNumbersAndChineseText)
{
    // execQuery returns with the first row current, so it is read before the first call of
    // nextRow().
    CppSQLite3Query q = db.execQuery(u"SELECT SettleAcctID, Name, CurAmount FROM SettleAcct ORDER BY 1");
    ASSERT_FALSE(q.isNull());
    ASSERT_EQ(q.numFields(), 3);
    EXPECT_EQ(std::u16string(q.fieldName(0)), u"SettleAcctID");
    EXPECT_EQ(std::u16string(q.fieldName(2)), u"CurAmount");
    EXPECT_EQ(std::u16string(q.fieldDeclType(1)), u"TEXT");

    struct Row { const char16_t* id; const char16_t* name; const char16_t* amount; };
    // A null reads as empty text. The amount inserted as -3 comes back as "-3.0" because the REAL
    // column has turned it into a floating-point number.
    const Row expected[] = {{u"1", u"现金", u"12.5"}, {u"2", u"", u""}, {u"3", u"银行存款", u"-3.0"}};
    for (const Row& row : expected) {
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(std::u16string(q.fieldValue(0)), row.id);
        EXPECT_EQ(std::u16string(q.fieldValue(1)), row.name);
        EXPECT_EQ(std::u16string(q.fieldValue(u"CurAmount")), row.amount);
        q.nextRow();
    }
    EXPECT_TRUE(q.eof());
    q.nextRow();  // stepping at the end stays at the end
    EXPECT_TRUE(q.eof());
}

TEST_F(WrapperTest, TypedFieldsGiveTheDefaultForNull)
{
    CppSQLite3Query q = db.execQuery(u"SELECT * FROM SettleAcct WHERE SettleAcctID=2");
    EXPECT_TRUE(q.fieldIsNull(1));
    EXPECT_EQ(q.getIntField(u"SettleAcctID", -1), 2);
    // 7.25 is stored nowhere, so it can only be the default passed in. The ID above is not null,
    // and there the default of -1 is ignored.
    EXPECT_EQ(q.getFloatField(u"CurAmount", 7.25), 7.25);
    EXPECT_EQ(std::u16string(q.getStringField(u"Name", u"无")), u"无");
    q = db.execQuery(u"SELECT * FROM SettleAcct WHERE SettleAcctID=1");
    EXPECT_EQ(q.getFloatField(u"CurAmount", 0.0), 12.5);
    EXPECT_EQ(std::u16string(q.getStringField(u"Name")), u"现金");
    EXPECT_EQ(q.fieldDataType(2), SQLITE_FLOAT);
}

TEST_F(WrapperTest, EmptyResultIsAtEndButNotNull)
{
    CppSQLite3Query q = db.execQuery(u"SELECT * FROM SettleAcct WHERE 0");
    // Two different states: isNull() means that there is no statement at all, eof() that there is
    // no current row. The columns are known even without rows.
    EXPECT_FALSE(q.isNull());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.numFields(), 3);
    EXPECT_EQ(MessageOf([&] { q.fieldValue(0); }), u"查询已到末尾，没有当前行");
}

TEST_F(WrapperTest, BadFieldsAreReportedNotRead)
{
    CppSQLite3Query q = db.execQuery(u"SELECT Name FROM SettleAcct");
    // The query has one column, so 0 is the only valid index. The engine's result for a column out
    // of range is undefined, which is why the wrapper has to check first.
    EXPECT_EQ(MessageOf([&] { q.fieldValue(1); }), u"字段序号无效");
    EXPECT_EQ(MessageOf([&] { q.fieldValue(-1); }), u"字段序号无效");
    EXPECT_EQ(MessageOf([&] { q.getIntField(u"Nope"); }), u"字段名无效：Nope");
}

TEST_F(WrapperTest, ExecDmlReturnsTheChangeCount)
{
    EXPECT_EQ(db.execDML(u"CREATE TABLE t(a, b);"), 0);
    EXPECT_EQ(db.execDML(u"INSERT INTO t VALUES(1, 1), (2, 1), (3, 2);"), 3);
    EXPECT_EQ(db.execDML(u"UPDATE t SET a=0 WHERE b=1;"), 2);
    EXPECT_EQ(db.execDML(u"DELETE FROM t;"), 3);
    // SQLite's own change counter would still say 3 from the DELETE before it. The wrapper has to
    // return 0 for a statement that changes no rows, and likewise for text without a statement.
    EXPECT_EQ(db.execDML(u"VACUUM;"), 0);
    EXPECT_EQ(db.execDML(u"-- nothing but a comment"), 0);
}

TEST_F(WrapperTest, ExecScalarGivesTheFirstColumnOfTheFirstRow)
{
    EXPECT_EQ(db.execScalar(u"SELECT COUNT(*) FROM SettleAcct"), 3);
    // Sorted downwards, the first row has ID 3; the 99 beside it is ignored.
    EXPECT_EQ(db.execScalar(u"SELECT SettleAcctID, 99 FROM SettleAcct ORDER BY 1 DESC"), 3);
    // No row is an error and not 0, so that a caller can tell it from a real count of zero.
    EXPECT_EQ(MessageOf([&] { db.execScalar(u"SELECT 1 WHERE 0"); }), u"标量查询没有返回数据");
}

TEST_F(WrapperTest, SqlErrorsCarryTheEngineMessage)
{
    EXPECT_EQ(MessageOf([&] { db.execDML(u"selectx;"); }), u"near \"selectx\": syntax error");
    // The name goes to the engine and comes back in its message, so this checks the conversion of
    // text in both directions.
    EXPECT_EQ(MessageOf([&] { db.execQuery(u"SELECT * FROM 账户;"); }), u"no such table: 账户");
    EXPECT_EQ(MessageOf([&] { db.execScalar(u"SELECT nope FROM SettleAcct"); }),
              u"no such column: nope");
    EXPECT_EQ(MessageOf([&] { db.execDML(u"INSERT INTO SettleAcct VALUES(1, 'x', 0);"); }),
              u"UNIQUE constraint failed: SettleAcct.SettleAcctID");
    // The connection stays usable after each failure.
    EXPECT_EQ(db.execScalar(u"SELECT COUNT(*) FROM SettleAcct"), 3);
}

TEST_F(WrapperTest, ExecDmlStopsAtTheFirstFailingStatement)
{
    db.execDML(u"CREATE TABLE t(a);");
    EXPECT_FALSE(MessageOf([&] { db.execDML(u"INSERT INTO t VALUES(1); bogus; INSERT INTO t VALUES(2);"); })
                     .empty());
    // The first insert stays, as each statement commits on its own outside a transaction. The one
    // after the error is not run, hence one row and not two.
    EXPECT_EQ(db.execScalar(u"SELECT COUNT(*) FROM t"), 1);
}

TEST_F(WrapperTest, ExecStatementGivesRowsWheneverTheStatementHasColumns)
{
    db.execDML(u"CREATE TABLE t(a);");
    // Columns: the first statement's result, positioned on its first row.
    for (const char16_t* sql : {u"-- note\r\nSELECT 1", u"WITH x(n) AS (SELECT 1) SELECT n FROM x",
                                u"VALUES(1)", u"PRAGMA user_version", u"INSERT INTO t VALUES(1) RETURNING 1"}) {
        CppSQLite3Query q = db.execStatement(sql);
        ASSERT_FALSE(q.isNull()) << ToUtf8(sql);
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(std::u16string(q.fieldValue(0)), sql[0] == u'P' ? u"0" : u"1");
    }
    // The INSERT with RETURNING took effect once; a second execution would have left two rows.
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM t"), 1);
    EXPECT_TRUE(db.execStatementUtf8("PRAGMA table_info(nosuch)").eof());
    // None: run as execDML runs the text, every statement of it.
    EXPECT_TRUE(db.execStatement(u"INSERT INTO t VALUES(2); INSERT INTO t VALUES(3);").isNull());
    EXPECT_TRUE(db.execStatementUtf8("UPDATE t SET a = -a").isNull());
    EXPECT_TRUE(db.execStatement(u"-- nothing but a comment").isNull());
    // The table holds 1 from the RETURNING insert and then 2 and 3. The UPDATE negates them all:
    // -1 - 2 - 3 = -6. A skipped second insert would give -3.
    EXPECT_EQ(db.execScalar(u"SELECT sum(a) FROM t"), -6);
    EXPECT_EQ(MessageOf([&] { db.execStatement(u"INSERT INTO nosuch VALUES(1)"); }), u"no such table: nosuch");
}

TEST(WrapperNoDatabase, EveryStatementFailsWithAClearMessage)
{
    CppSQLite3DB db;
    // The first round meets an object that has not been opened yet, the second one that was opened
    // and closed again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(MessageOf([&] { db.execQuery(u"SELECT 1"); }), u"没有打开的数据库");
        EXPECT_EQ(MessageOf([&] { db.execDML(u"CREATE TABLE t(x)"); }), u"没有打开的数据库");
        EXPECT_EQ(MessageOf([&] { db.execScalar(u"SELECT 1"); }), u"没有打开的数据库");
        EXPECT_EQ(MessageOf([&] { db.execStatement(u"VALUES(1)"); }), u"没有打开的数据库");
        EXPECT_EQ(MessageOf([&] { db.execStatementUtf8("VALUES(1)"); }), u"没有打开的数据库");
        db.open(u"");
        db.close();  // and the same after a close
    }
}

// ---- query objects ---------------------------------------------------------

TEST_F(WrapperTest, AssignmentAndFinalizeReleaseTheStatement)
{
    CppSQLite3Query q;
    EXPECT_TRUE(q.isNull());
    // An object without a result throws here and does not claim to be at the end, which would look
    // like an empty result.
    EXPECT_EQ(MessageOf([&] { q.eof(); }), u"查询对象没有结果");
    EXPECT_EQ(OpenStatements(), 0);

    q = db.execQuery(u"SELECT * FROM SettleAcct");
    EXPECT_EQ(OpenStatements(), 1);
    q = db.execQuery(u"SELECT Name FROM SettleAcct WHERE SettleAcctID=3");
    // Still one and not two: the assignment released the statement that q held before and took
    // over the new one. The value read next shows that it survived the temporary.
    EXPECT_EQ(OpenStatements(), 1);
    EXPECT_EQ(std::u16string(q.fieldValue(0)), u"银行存款");

    q.finalize();
    EXPECT_TRUE(q.isNull());
    EXPECT_EQ(OpenStatements(), 0);
    q = db.execQuery(u"SELECT 1");  // usable again after finalize
    EXPECT_EQ(std::u16string(q.fieldValue(0)), u"1");
    {
        CppSQLite3Query scoped = db.execQuery(u"SELECT 2");
        // q and scoped hold one statement each. At the closing brace scoped releases its own,
        // which brings the count back to one.
        EXPECT_EQ(OpenStatements(), 2);
    }
    EXPECT_EQ(OpenStatements(), 1);
}

TEST_F(WrapperTest, FailedStatementsLeaveNothingPrepared)
{
    // The three calls fail at different stages: while preparing, while running against a
    // constraint, and after running without a row. Each has to release its statement on the way
    // out.
    MessageOf([&] { db.execQuery(u"SELECT * FROM missing"); });
    MessageOf([&] { db.execDML(u"INSERT INTO SettleAcct VALUES(1, 'x', 0)"); });
    MessageOf([&] { db.execScalar(u"SELECT 1 WHERE 0"); });
    EXPECT_EQ(OpenStatements(), 0);
}

TEST_F(WrapperTest, AnErrorWhileSteppingIsThrownByNextRow)
{
    // The second row makes the engine fail at run time, not at prepare.
    CppSQLite3Query q = db.execQuery(
        u"SELECT CASE WHEN SettleAcctID=1 THEN 'ok' ELSE json('not json') END FROM SettleAcct");
    EXPECT_EQ(std::u16string(q.fieldValue(0)), u"ok");
    // The first row was fetched by execQuery, so the error appears only when the second is asked
    // for.
    EXPECT_EQ(MessageOf([&] { q.nextRow(); }), u"malformed JSON");
    // After the error the query counts as finished, so a loop that runs until eof() ends even if
    // it handles the exception itself.
    EXPECT_TRUE(q.eof());
}

TEST_F(WrapperTest, AQueryOutlivingCloseIsStillReleasedSafely)
{
    CppSQLite3Query q = db.execQuery(u"SELECT * FROM SettleAcct");
    // The query still holds a statement at this point. A plain sqlite3_close would refuse to close
    // then, and a statement must not be finalized on a connection already freed, so close() has to
    // allow for queries that live longer.
    db.close();
    EXPECT_FALSE(db.isOpen());
    q.finalize();
    EXPECT_TRUE(q.isNull());
}

namespace {

// Whether the system lets the engine keep a journal between transactions:
// not Windows, where an open file cannot be deleted.
#ifdef _WIN32
constexpr bool kJournalKept = false;
#else
constexpr bool kJournalKept = true;
#endif

// The journal mode as a new connection of the engine's own sees the file.
std::string FreshJournalMode(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.u8string().c_str(), &db);
    sqlite3_stmt* vm = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &vm, nullptr) == SQLITE_OK && sqlite3_step(vm) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(vm, 0));
    sqlite3_finalize(vm);
    sqlite3_close(db);
    return mode;
}

int FreshCount(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.u8string().c_str(), &db);
    sqlite3_stmt* vm = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &vm, nullptr) == SQLITE_OK && sqlite3_step(vm) == SQLITE_ROW)
        n = sqlite3_column_int(vm, 0);
    sqlite3_finalize(vm);
    sqlite3_close(db);
    return n;
}

}  // namespace

TEST(WrapperJournal, KeptWhileOpenAndGoneAfterEveryWayOfClosing)
{
    const struct {
        const char* way;
        std::function<void(std::unique_ptr<CppSQLite3DB>&, const std::filesystem::path& other)> end;
    } ways[] = {
        {"close", [](auto& db, auto&) { db->close(); }},
        {"destructor", [](auto& db, auto&) { db.reset(); }},
        {"opening another", [](auto& db, auto& other) { db->open(U16(other).c_str()); }},
        {"taking over another", [](auto& db, auto& other) {
             CppSQLite3DB opened;
             opened.open(U16(other).c_str());
             db->takeOver(opened);
         }},
        {"kept by the connection that took it over", [](auto& db, auto&) {
             CppSQLite3DB taker;
             taker.takeOver(*db);
             EXPECT_FALSE(db->isOpen());
         }},
        {"with a transaction open", [](auto& db, auto&) {
             db->execDML(u"BEGIN; INSERT INTO t VALUES(99);");
             db->close();
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        TempDir dir;
        MakeDatabase(dir.file("data.zep"), "CREATE TABLE t(x);");
        MakeDatabase(dir.file("other.zep"), "CREATE TABLE o(x);");
        auto db = std::make_unique<CppSQLite3DB>();
        db->open(U16(dir.file("data.zep")).c_str());
        ASSERT_EQ(db->keepJournalWhileOpen(), kJournalKept);
        EXPECT_EQ(db->keepJournalWhileOpen(), kJournalKept);  // asked again: the same
        // Each statement commits by itself, as before: another connection
        // sees every row at once.
        for (int i = 1; i <= 3; ++i) {
            db->execDML((u"INSERT INTO t VALUES(" + std::u16string(1, char16_t(u'0' + i)) + u")").c_str());
            EXPECT_EQ(FreshCount(dir.file("data.zep"), "SELECT count(*) FROM t"), i);
        }
        const std::vector<std::string> whileOpen =
            kJournalKept ? std::vector<std::string>{"data.zep", "data.zep-journal", "other.zep"}
                         : std::vector<std::string>{"data.zep", "other.zep"};
        EXPECT_EQ(dir.names(), whileOpen);
        w.end(db, dir.file("other.zep"));
        if (db && db->isOpen())
            db->close();  // the other file's connection: nothing kept there
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"data.zep", "other.zep"}));
        EXPECT_EQ(FreshJournalMode(dir.file("data.zep")), "delete");
        EXPECT_EQ(FreshCount(dir.file("data.zep"), "SELECT count(*) FROM t"), 3);
    }
}

TEST(WrapperJournal, AnotherModeAReadOnlyConnectionOrAnOpenTransactionAreLeftAlone)
{
    TempDir dir;
    MakeDatabase(dir.file("wal.zep"), "PRAGMA journal_mode=WAL; CREATE TABLE t(x);");
    MakeDatabase(dir.file("data.zep"), "CREATE TABLE t(x);");
    {
        CppSQLite3DB db;
        db.open(U16(dir.file("wal.zep")).c_str());
        EXPECT_FALSE(db.keepJournalWhileOpen());
        db.execDML(u"INSERT INTO t VALUES(1)");
    }
    EXPECT_EQ(FreshJournalMode(dir.file("wal.zep")), "wal");
    {
        CppSQLite3DB db;
        db.openReadOnly(U16(dir.file("data.zep")).c_str());
        EXPECT_FALSE(db.keepJournalWhileOpen());
        db.open(U16(dir.file("data.zep")).c_str());
        db.execDML(u"BEGIN; INSERT INTO t VALUES(1);");
        EXPECT_FALSE(db.keepJournalWhileOpen());
        db.execDML(u"COMMIT");
        // A statement of its own that chose WAL is not undone at close.
        EXPECT_EQ(db.keepJournalWhileOpen(), kJournalKept);
        db.execDML(u"PRAGMA journal_mode=WAL");
    }
    EXPECT_EQ(FreshJournalMode(dir.file("data.zep")), "wal");
    EXPECT_EQ(FreshCount(dir.file("data.zep"), "SELECT count(*) FROM t"), 1);
}

// Closing while the host product holds the write lock: the engine cannot
// remove the kept journal then, and nothing waits or fails; the host
// product's own commit (in the default mode) removes it, and every row of
// both stays.
TEST(WrapperJournal, ClosingWhileAnotherWriterHoldsTheLockLosesNothing)
{
    TempDir dir;
    MakeDatabase(dir.file("data.zep"), "CREATE TABLE t(x);");
    CppSQLite3DB db;
    db.open(U16(dir.file("data.zep")).c_str());
    EXPECT_EQ(db.keepJournalWhileOpen(), kJournalKept);
    db.execDML(u"INSERT INTO t VALUES(1)");
    OtherConnection host(dir.file("data.zep"), "BEGIN IMMEDIATE");
    ASSERT_EQ(host.rc(), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    db.close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    host.exec("INSERT INTO t VALUES(2); COMMIT");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
    EXPECT_EQ(FreshCount(dir.file("data.zep"), "SELECT count(*) FROM t"), 2);
}

// The host product's connection, in the default mode, commits as before
// while the tool's connection has the set open: on Windows a journal held
// open between transactions would make its commit fail ("disk I/O error").
TEST(WrapperJournal, AnotherConnectionCommitsWhileTheSetIsOpen)
{
    TempDir dir;
    MakeDatabase(dir.file("data.zep"), "CREATE TABLE t(x);");
    CppSQLite3DB db;
    db.open(U16(dir.file("data.zep")).c_str());
    db.keepJournalWhileOpen();
    db.execDML(u"INSERT INTO t VALUES(1)");
    OtherConnection host(dir.file("data.zep"), "INSERT INTO t VALUES(2)");
    EXPECT_EQ(host.rc(), SQLITE_OK);
    db.execDML(u"INSERT INTO t VALUES(3)");
    EXPECT_EQ(host.exec("BEGIN; INSERT INTO t VALUES(4); COMMIT"), SQLITE_OK);
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM t"), 4);
    db.close();
    EXPECT_EQ(FreshCount(dir.file("data.zep"), "SELECT count(*) FROM t"), 4);
}

// ---- Locks held between statements that commit by themselves ----

namespace {

// Whether another connection, waiting for nothing, takes the write lock or
// reads at once (and gives it back).
bool OthersCanWrite(const std::filesystem::path& file)
{
    return OtherConnection(file, "BEGIN EXCLUSIVE").rc() == SQLITE_OK;
}

bool OthersCanRead(const std::filesystem::path& file)
{
    return OtherConnection(file, "SELECT count(*) FROM t").rc() == SQLITE_OK;
}

}  // namespace

TEST(WrapperLockHold, HeldAfterAStatementThatWritesAndGivenBackWithNothingLeftBeside)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "journal kept while open" : "journal mode as the file has it");
        TempDir dir;
        const auto file = dir.file("data.zep");
        MakeDatabase(file, "CREATE TABLE t(x);");
        CppSQLite3DB db;
        db.open(U16(file).c_str());
        const bool kept = keep && db.keepJournalWhileOpen();
        ASSERT_TRUE(db.allowLockHold(true));
        db.execQuery(u"SELECT count(*) FROM t");  // a read takes none
        EXPECT_FALSE(db.holdingLocks());
        EXPECT_TRUE(OthersCanWrite(file));
        for (int i = 1; i <= 3; ++i) {
            db.execDML(u"INSERT INTO t VALUES(1)");
            EXPECT_TRUE(db.holdingLocks());
            EXPECT_FALSE(OthersCanRead(file));
        }
        db.releaseLocks();
        EXPECT_FALSE(db.holdingLocks());
        EXPECT_TRUE(OthersCanWrite(file));
        const std::vector<std::string> beside =
            kept ? std::vector<std::string>{"data.zep", "data.zep-journal"} : std::vector<std::string>{"data.zep"};
        EXPECT_EQ(dir.names(), beside);
        EXPECT_EQ(FreshCount(file, "SELECT count(*) FROM t"), 3);
        // The next statement that writes takes them again; closing gives them back.
        db.execDML(u"INSERT INTO t VALUES(4)");
        EXPECT_TRUE(db.holdingLocks());
        db.close();
        EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
        EXPECT_EQ(FreshJournalMode(file), "delete");
        EXPECT_EQ(FreshCount(file, "SELECT count(*) FROM t"), 4);
    }
}

TEST(WrapperLockHold, NotTakenInATransactionForAReadOrAPragmaNorWhereNotAllowed)
{
    TempDir dir;
    const auto file = dir.file("data.zep");
    MakeDatabase(file, "CREATE TABLE t(x);");
    MakeDatabase(dir.file("wal.zep"), "PRAGMA journal_mode=WAL; CREATE TABLE t(x);");
    CppSQLite3DB db;
    EXPECT_FALSE(db.allowLockHold(true));  // nothing open
    db.open(U16(file).c_str());
    ASSERT_TRUE(db.allowLockHold(true));
    const struct {
        const char16_t* before;
        const char16_t* statement;
    } notHeld[] = {
        {u"BEGIN", u"INSERT INTO t VALUES(1)"},
        {u"COMMIT", u"SELECT count(*) FROM t"},
        {u"", u"PRAGMA user_version=7"},
        {u"", u"-- 版本\r\n /* 号 */ pragma user_version = 8"},
        // Rows are read at the reader's pace: nothing is held meanwhile.
        {u"", u"INSERT INTO t VALUES(5) RETURNING x"},
    };
    for (const auto& c : notHeld) {
        SCOPED_TRACE(ToUtf8(c.statement));
        if (*c.before)
            db.execDML(c.before);
        db.execStatement(c.statement);
        EXPECT_FALSE(db.holdingLocks());
    }
    // A PRAGMA or a query gives held locks back before it runs.
    for (const char16_t* givesBack : {u"PRAGMA user_version=9", u"SELECT x FROM t"}) {
        SCOPED_TRACE(ToUtf8(givesBack));
        db.execDML(u"INSERT INTO t VALUES(2)");
        ASSERT_TRUE(db.holdingLocks());
        CppSQLite3Query rows = db.execStatement(givesBack);
        EXPECT_FALSE(db.holdingLocks());
        rows.finalize();
        EXPECT_TRUE(OthersCanWrite(file));
    }
    // Allowed no longer: what is held is given back.
    db.execDML(u"INSERT INTO t VALUES(3)");
    EXPECT_FALSE(db.allowLockHold(false));
    EXPECT_FALSE(db.holdingLocks());
    EXPECT_TRUE(OthersCanWrite(file));
    db.execDML(u"INSERT INTO t VALUES(4)");
    EXPECT_FALSE(db.holdingLocks());
    // The user's own exclusive locking, WAL, a read-only connection: left alone.
    db.execDML(u"PRAGMA locking_mode=EXCLUSIVE");
    EXPECT_FALSE(db.allowLockHold(true));
    db.open(U16(dir.file("wal.zep")).c_str());
    EXPECT_FALSE(db.allowLockHold(true));
    db.openReadOnly(U16(file).c_str());
    EXPECT_FALSE(db.allowLockHold(true));
    EXPECT_EQ(FreshCount(file, "SELECT count(*) FROM t"), 6);
}

// The locks are first taken holding none while another writer finishes: if
// the tool's connection kept its read lock while it waited, the other
// writer's commit could never take the file, and each would wait for the
// other until its timeout.
TEST(WrapperLockHold, TheFirstStatementWaitsForAnotherWriterHoldingNothingOfItsOwn)
{
    TempDir dir;
    const auto file = dir.file("data.zep");
    MakeDatabase(file, "CREATE TABLE t(x);");
    CppSQLite3DB db;
    db.open(U16(file).c_str());
    ASSERT_TRUE(db.allowLockHold(true));
    std::atomic<bool> waiting{false};
    db.setLockWaitListener([&](bool w) {
        if (w)
            waiting = true;
    });
    OtherConnection host(file, "BEGIN IMMEDIATE");
    ASSERT_EQ(host.rc(), SQLITE_OK);
    ASSERT_EQ(host.exec("INSERT INTO t VALUES(100)"), SQLITE_OK);
    std::thread tool([&] { db.execDML(u"INSERT INTO t VALUES(1)"); });
    for (int i = 0; i < 5000 && !waiting; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(waiting);
    EXPECT_EQ(host.exec("COMMIT"), SQLITE_OK);  // no timeout: at once or never
    tool.join();
    EXPECT_TRUE(db.holdingLocks());
    EXPECT_EQ(db.execScalar(u"SELECT count(*) FROM t"), 2);

    // A writer that never finishes: the statement fails after one timeout
    // in the engine's words, holding nothing.
    db.releaseLocks();
    db.setBusyTimeout(150);
    OtherConnection writer(file, "BEGIN EXCLUSIVE");
    ASSERT_EQ(writer.rc(), SQLITE_OK);
    EXPECT_EQ(MessageOf([&] { db.execDML(u"INSERT INTO t VALUES(2)"); }), u"database is locked");
    EXPECT_FALSE(db.holdingLocks());
    writer.release();
    EXPECT_EQ(db.execDML(u"INSERT INTO t VALUES(2)"), 1);
    EXPECT_TRUE(db.holdingLocks());
}
