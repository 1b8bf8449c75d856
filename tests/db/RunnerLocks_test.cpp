// A run of statements that each commit by themselves keeps the file's locks
// between them for a while, and gives them back often enough for another
// program (the host product) to write during the run, and at its end.
#include "ScriptRunner.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The host product's connection: tries again every millisecond while the
// file is locked, for up to 20 s.
class Host {
public:
    explicit Host(const std::filesystem::path& file)
    {
        sqlite3_open(file.u8string().c_str(), &m_db);
        sqlite3_busy_handler(m_db, [](void*, int tries) -> int {
            sqlite3_sleep(1);
            return tries < 20000;
        }, nullptr);
    }
    ~Host() { sqlite3_close(m_db); }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    long long count(const char* sql)
    {
        sqlite3_stmt* vm = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(m_db, sql, -1, &vm, nullptr) == SQLITE_OK && sqlite3_step(vm) == SQLITE_ROW)
            n = sqlite3_column_int64(vm, 0);
        sqlite3_finalize(vm);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

// Another connection's INSERT, waiting for no lock.
int WriteAtOnce(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.u8string().c_str(), &db);
    const int rc = sqlite3_exec(db, "insert into t values(-1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc;
}

std::string Utf8Of(std::u16string_view text)
{
    return ToUtf8(text);
}

std::string Utf8Of(std::string_view text)
{
    return std::string(text);
}

// Whether a connection waiting for nothing takes the write lock at once.
bool OthersCanWrite(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.u8string().c_str(), &db);
    const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

template <class Char>
struct Started : BasicScriptOutput<Char> {
    void write(std::basic_string_view<Char>) override {}
    void startingStatement(size_t) override { started = true; }
    std::atomic<bool> started{false};
};

template <class Char>
std::basic_string<Char> Ascii(const std::string& text)
{
    return std::basic_string<Char>(text.begin(), text.end());
}

template <class Char>
std::basic_string<Char> Inserts(int count)
{
    std::string script;
    for (int i = 1; i <= count; ++i)
        script += "insert into t values(" + std::to_string(i) + ");\r\n";
    return Ascii<Char>(script);
}

// A set with an empty table, open on the tool's connection.
struct OpenSet {
    OpenSet()
    {
        Host(file).exec("create table t(x)");
        db.open(file.u16string().c_str());
        db.execDML(u"pragma synchronous=off");  // the locks are what is tested, not the disk
    }
    TempDir dir;
    const std::filesystem::path file = dir.file("data.zep");
    CppSQLite3DB db;
};

// The run in the window's form (UTF-16) or the command line's (UTF-8).
template <class Char>
void RunWhileTheHostWrites(bool keepJournal)
{
    constexpr int kStatements = 40000;
    OpenSet set;
    TempDir& dir = set.dir;
    const auto& file = set.file;
    CppSQLite3DB& db = set.db;
    const bool kept = keepJournal && db.keepJournalWhileOpen();
    const auto script = Inserts<Char>(kStatements);

    Started<Char> output;
    std::atomic<bool> runEnded{false};
    int hostRc = SQLITE_ERROR;
    bool hostBeforeTheEnd = false;
    std::thread host([&] {
        Host connection(file);
        while (!output.started)
            std::this_thread::yield();
        hostRc = connection.exec("insert into t values(-1)");
        hostBeforeTheEnd = !runEnded;
    });
    EXPECT_FALSE(RunScript(db, script, output));
    runEnded = true;
    host.join();
    EXPECT_EQ(hostRc, SQLITE_OK);
    EXPECT_TRUE(hostBeforeTheEnd);
    // Nothing is held after the run, and nothing but the kept journal is beside the file.
    EXPECT_TRUE(OthersCanWrite(file));
    const std::vector<std::string> beside =
        kept ? std::vector<std::string>{"data.zep", "data.zep-journal"} : std::vector<std::string>{"data.zep"};
    EXPECT_EQ(dir.names(), beside);
    Host check(file);
    EXPECT_EQ(check.count("select count(*) from t"), kStatements + 1);
    EXPECT_GT(check.count("select count(*) from t where rowid > (select rowid from t where x = -1)"), 0);

    // A run that leaves its transaction open holds the locks as any open
    // transaction does; its commit gives them back.
    const std::basic_string<Char> open = Inserts<Char>(3) + Ascii<Char>("begin;\r\ndelete from t;");
    Started<Char> second;
    EXPECT_FALSE(RunScript(db, open, second));
    EXPECT_TRUE(db.inTransaction());
    EXPECT_FALSE(OthersCanWrite(file));
    db.execDML(u"commit");
    EXPECT_TRUE(OthersCanWrite(file));
    EXPECT_EQ(dir.names(), beside);
    EXPECT_EQ(check.count("select count(*) from t"), 0);
}

// An output that keeps the runner waiting (a pipe to a pager): while it
// waits, the host product writes, waiting for nothing.
template <class Char>
struct SlowReader : BasicScriptOutput<Char> {
    explicit SlowReader(const std::filesystem::path& f) : file(f) {}
    void write(std::basic_string_view<Char> piece) override
    {
        text.append(piece);
        if (db->holdingLocks())
            ++calledWhileHeld;
        if (hostRc == -1 && lastStarted >= 100)
            hostRc = WriteAtOnce(file);
    }
    void startingStatement(size_t number) override
    {
        if (db->holdingLocks())
            ++calledWhileHeld;
        EXPECT_GT(number, lastStarted);
        lastStarted = number;
    }
    std::filesystem::path file;
    CppSQLite3DB* db = nullptr;
    std::basic_string<Char> text;
    size_t lastStarted = 0;
    int calledWhileHeld = 0;
    int hostRc = -1;
};

template <class Char>
void RunIntoASlowReader()
{
    constexpr int kStatements = 3000;
    OpenSet set;
    SlowReader<Char> output(set.file);
    output.db = &set.db;
    EXPECT_FALSE(RunScript(set.db, Inserts<Char>(kStatements), output));
    EXPECT_EQ(output.calledWhileHeld, 0);
    EXPECT_EQ(output.hostRc, SQLITE_OK);
    EXPECT_EQ(output.lastStarted, size_t(kStatements));
    // The whole text, in order, as a run without the locks held gives it.
    std::string expected;
    for (int i = 1; i <= kStatements; ++i)
        expected += "insert into t values(" + std::to_string(i) + "); " + ToUtf8(u"执行成功。") + "\r\n";
    EXPECT_EQ(Utf8Of(output.text), expected);
    EXPECT_EQ(Host(set.file).count("select count(*) from t"), kStatements + 1);
}

}  // namespace

TEST(RunnerLocks, AnOutputThatKeepsTheRunWaitingDoesNotKeepTheHostWaiting)
{
    {
        SCOPED_TRACE("the window's text");
        RunIntoASlowReader<char16_t>();
    }
    {
        SCOPED_TRACE("the command line's text");
        RunIntoASlowReader<char>();
    }
}

TEST(RunnerLocks, TheHostWritesDuringALongRunAndNothingIsHeldAfterIt)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "journal kept while open" : "journal mode as the file has it");
        {
            SCOPED_TRACE("the window's text");
            RunWhileTheHostWrites<char16_t>(keep);
        }
        {
            SCOPED_TRACE("the command line's text");
            RunWhileTheHostWrites<char>(keep);
        }
    }
}
