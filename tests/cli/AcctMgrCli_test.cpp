#include "AccountTables.h"
#include "AcctMgrCli.h"
#include "PointSaved.h"
#include "CppSQLite3U.h"
#include "ProgressText.h"
#include "ReadBuf.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <sstream>

#ifdef _WIN32
#include "VirtualStoreCopy.h"

#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::string_literals;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Cli(std::vector<std::u16string> args, const std::string& input = {},
            DefaultDbLookup lookup = nullptr, ProgressDisplay progress = {})
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunAcctMgrCli(args, in, out, err, lookup, progress);
    return {status, out.str(), WithoutPointSaved(err.str())};
}

class AcctMgrCliTest : public ::testing::Test {
protected:
    // AVerificationRefusalNamesTheValueInBothRuns calls this again in the middle of a test. The
    // file is emptied first, which SQLite takes as a new database, so that the same tables can be
    // created a second time.
    void SetUp() override
    {
        WriteBytes(dbFile, "");
        CppSQLite3DB db;
        db.open(db16().c_str());
        db.execDML(u"create table t(a, b); insert into t values(1, '甲');");
        db.execDML(kAccountTables);
        // One sale in March and one purchase in April: VerifyAndShrink expects exactly these as
        // the month balances 100.5 and -40.0.
        db.execDML(u"insert into SaleBills values('2024-03-05', 0, 100.5);"
                   u"insert into PurBills values('2024-04-20', 0, 40);");
    }
    std::u16string db16() const { return dbFile.u16string(); }
    std::u16string file16(const char* name) const { return dir.file(name).u16string(); }

    // Must stay declared before dbFile, whose initializer already asks it for a path.
    TempDir dir;
    std::filesystem::path dbFile = dir.file("data.zep");
};

TEST_F(AcctMgrCliTest, RunLoadsTheFileAsTheWindowDoesAndPrintsTheReport)
{
    // Code page 936, two statements on a line, a remark after the last ';'
    // (it is kept, and runs as a statement of its own, as in the editor:
    // without a ';', which would end inside it).
    WriteBytes(dir.file("a.sql"), "insert into t values(2, '\xD2\xD2');select b from t; -- end\r\n");
    const Outcome r = Cli({u"run", u"--db", db16(), file16("a.sql")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "insert into t values(2, '乙'); 执行成功。\r\n"
                     "select b from t; 执行成功。\r\nb \r\n甲 \r\n乙 \r\n"
                     "-- end; 执行成功。\r\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(AcctMgrCliTest, RunAndLoadKeepStatementsOverLinesAndReadUtf8)
{
    // UTF-8 without a mark; a trigger begun after a statement, code commented
    // out over lines, a quoted text over lines and a statement without ';'.
    WriteBytes(dir.file("u.sql"),
               "create table log(x); DROP TRIGGER IF EXISTS tr; CREATE TRIGGER tr AFTER INSERT ON log BEGIN\n"
               "DELETE FROM t;\nEND;\n"
               "insert into t values(3, '\xE7\x8E\xB0\xE9\x87\x91'); /* disabled:\nDELETE FROM t;\n*/\n"
               "insert into t values(4, 'a\n\n  b'); select a, b from t");
    // The editor text has one statement to a line and CR LF for every line end, also inside the
    // trigger, the comment and the quoted text. The blank line within the quotes stays, and the
    // last statement gets a line end but no ';'.
    const char editor[] =
        "create table log(x);\r\nDROP TRIGGER IF EXISTS tr;\r\n"
        "CREATE TRIGGER tr AFTER INSERT ON log BEGIN\r\nDELETE FROM t;\r\nEND;\r\n"
        "insert into t values(3, '现金');\r\n/* disabled:\r\nDELETE FROM t;\r\n*/\r\n"
        "insert into t values(4, 'a\r\n\r\n  b');\r\nselect a, b from t\r\n";
    EXPECT_EQ(Cli({u"load", file16("u.sql")}).out, editor);
    const Outcome r = Cli({u"run", u"--db", db16(), file16("u.sql")});
    EXPECT_EQ(r.status, 0);
    // Only the last statement's report is compared. Row 1 still being there shows that neither
    // DELETE FROM t ran on its own: one is the trigger's body, which waits for an insert into log,
    // the other is commented out.
    EXPECT_EQ(r.out.substr(r.out.rfind("select a, b from t;")),
              "select a, b from t; 执行成功。\r\na b \r\n1 甲 \r\n3 现金 \r\n4 a\r\n\r\n  b \r\n");
    EXPECT_EQ(r.out.find("执行失败"), std::string::npos) << r.out;
}

TEST_F(AcctMgrCliTest, RunFromStandardInputTakesTheTextAsItStands)
{
    const Outcome r = Cli({u"run", u"--db", db16(), u"-"},
                          "\xEF\xBB\xBFselect a from t; -- end\nselect x from nosuch");
    EXPECT_EQ(r.status, 1);  // as the sqlite3 shell: a failed statement fails the run
    EXPECT_EQ(r.out, "select a from t; 执行成功。\r\na \r\n1 \r\n"
                     "-- end\nselect x from nosuch;执行失败。原因：no such table: nosuch \r\n");
    EXPECT_EQ(r.err, "有 1 条语句执行失败。\n");
}

// What the script's statements left in t, for telling whether any ran.
std::string RowsOfT(const std::u16string& db)
{
    return Cli({u"run", u"--db", db, u"-"}, "select a, b from t").out;
}

// A failed statement fails the run; --bail ends it there, undoing the
// script's open transaction; a transaction the script leaves open is rolled
// back and said. The result text is the runner's, unchanged.
TEST_F(AcctMgrCliTest, FailedStatementsAndOpenTransactionsFailTheRun)
{
    const std::string failure = "insert into nosuch values(1);执行失败。原因：no such table: nosuch \r\n";
    const std::string rolledBack =
        "事务未提交：脚本结束时它开始的事务仍未提交（缺少 COMMIT），已回滚其中的更改。\n";
    const struct {
        const char* what;
        bool bail;
        std::string script;
        int status;
        std::string out;
        std::string err;
        std::string rows;  // of t afterwards, beyond (1, 甲)
    } cases[] = {
        {"every statement done", false, "insert into t values(2, 'x');", 0,
         "insert into t values(2, 'x'); 执行成功。\r\n", "", "2 x \r\n"},
        {"one failed, the rest run", false,
         "insert into t values(2, 'x'); insert into nosuch values(1); insert into t values(3, 'y');",
         1,
         "insert into t values(2, 'x'); 执行成功。\r\n" + failure +
             "insert into t values(3, 'y'); 执行成功。\r\n",
         "有 1 条语句执行失败。\n", "2 x \r\n3 y \r\n"},
        {"--bail ends at the failure", true,
         "insert into t values(2, 'x'); insert into nosuch values(1); insert into t values(3, 'y');",
         1,
         "insert into t values(2, 'x'); 执行成功。\r\n" + failure + "已停止执行：还有 1 条语句未执行。\r\n",
         "有 1 条语句执行失败。\n", "2 x \r\n"},
        {"--bail undoes the script's transaction", true,
         "begin; insert into t values(2, 'x'); insert into nosuch values(1); commit;", 1,
         "begin; 执行成功。\r\ninsert into t values(2, 'x'); 执行成功。\r\n" + failure +
             "已停止执行：还有 1 条语句未执行；未提交的事务已回滚。\r\n",
         "有 1 条语句执行失败。\n", ""},
        {"--bail with every statement done", true, "begin; insert into t values(2, 'x'); commit;", 0,
         "begin; 执行成功。\r\ninsert into t values(2, 'x'); 执行成功。\r\ncommit; 执行成功。\r\n", "",
         "2 x \r\n"},
        {"a transaction left open", false, "begin; insert into t values(2, 'x');", 1,
         "begin; 执行成功。\r\ninsert into t values(2, 'x'); 执行成功。\r\n", rolledBack, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::vector<std::u16string> args{u"run", u"--db", db16(), u"-"};
        if (c.bail)
            args.push_back(u"--bail");
        const Outcome r = Cli(args, c.script);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(RowsOfT(db16()), "select a, b from t; 执行成功。\r\na b \r\n1 甲 \r\n" + c.rows);
    }
}

TEST_F(AcctMgrCliTest, StandardInputThatCannotBeReadIsALoadFailure)
{
    const std::string before = RowsOfT(db16());
    // The reader function returns the number of bytes it delivered, 0 at the end and -1 for a
    // failure. Here the very first read fails, which must not pass for an empty script that runs
    // with success.
    ReadBuf failing([](char*, std::size_t) -> std::ptrdiff_t { return -1; });
    std::istream in(&failing);
    std::ostringstream out, err;
    const int status =
        RunAcctMgrCli({u"run", u"--db", db16(), u"-"}, in, out, err, nullptr, {});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "加载文件失败！\n无法读取标准输入\n");
    EXPECT_EQ(RowsOfT(db16()), before);
}

TEST(ReadBuf, AFailedReadMakesTheStreamBadTheEndDoesNot)
{
    std::string input = "select 1;";
    // Delivers all 9 bytes on the first call and 0 on the next. The read below asks for 32, so it
    // comes up short with gcount 9 and eof set, which is the ordinary end of input.
    ReadBuf ends([&](char* buffer, std::size_t size) -> std::ptrdiff_t {
        const std::size_t n = std::min(size, input.size());
        input.copy(buffer, n);
        input.erase(0, n);
        return static_cast<std::ptrdiff_t>(n);
    });
    std::istream whole(&ends);
    char text[32] = {};
    whole.read(text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<size_t>(whole.gcount())), "select 1;");
    EXPECT_TRUE(whole.eof());
    EXPECT_FALSE(whole.bad());

    int reads = 0;
    // One byte arrives before the failure. A short read alone would set only eof and fail, so bad
    // is what tells a cut-off script from a complete one.
    ReadBuf failsLater([&](char* buffer, std::size_t) -> std::ptrdiff_t {
        if (reads++ > 0)
            return -1;
        buffer[0] = 's';
        return 1;
    });
    std::istream cut(&failsLater);
    cut.read(text, sizeof text);
    EXPECT_TRUE(cut.bad());
}

TEST_F(AcctMgrCliTest, InvalidUtf8OnStandardInputIsRefusedWithItsOffsetAndNothingRuns)
{
    const std::string before = RowsOfT(db16());
    // Offsets count from the first byte of the input and name the start of the faulty sequence,
    // not the byte where it breaks off. The quoted text begins after 25 bytes; in the last case
    // the mark adds 3 and the valid character another 3, which gives 31.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"insert into t values(5, 'x'); select '\xFF'", "字节偏移 38（0xFF）"},
        {"\x80insert into t values(5, 'x')", "字节偏移 0（0x80）"},
        {"insert into t values(5, '\xE7\x94')", "字节偏移 25（0xE7）"},        // cut short
        {"insert into t values(5, '\xC0\xAF')", "字节偏移 25（0xC0）"},        // overlong
        {"insert into t values(5, '\xED\xA0\x80')", "字节偏移 25（0xED）"},  // a surrogate
        {"\xEF\xBB\xBFinsert into t values(5, '甲\xB2\xE2')", "字节偏移 31（0xB2）"},
    };
    for (const auto& [input, where] : cases) {
        const Outcome r = Cli({u"run", u"--db", db16(), u"-"}, input);
        EXPECT_EQ(r.status, 1) << where;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "加载文件失败！\n标准输入不是有效的 UTF-8：" + where + "\n");
    }
    // The first case has a complete, valid insert ahead of the bad byte. That row is missing too,
    // so the whole input is checked before its first statement runs.
    EXPECT_EQ(RowsOfT(db16()), before);
}

// Takes `room` bytes, then fails every write: a pipe whose reader went away.
class ClosedAfter : public std::streambuf {
public:
    explicit ClosedAfter(size_t room) : m_room(room) {}

protected:
    // Returning fewer than n is how a stream buffer reports a failed write, and the ostream above
    // it turns bad. Since at most m_room is taken, the subtraction cannot wrap, and once it
    // reaches 0 each further write takes nothing.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        const std::streamsize taken = std::min<std::streamsize>(n, static_cast<std::streamsize>(m_room));
        m_room -= static_cast<size_t>(taken);
        return taken;
    }
    // The buffer has no put area, so single characters arrive here. They use up room like the
    // others; the null pointer is harmless because xsputn looks only at the count.
    int_type overflow(int_type c) override
    {
        return xsputn(nullptr, 1) == 1 ? traits_type::not_eof(c) : traits_type::eof();
    }

private:
    size_t m_room;
};

TEST_F(AcctMgrCliTest, AClosedOutputIsAFailedWriteAndNoStatementRunsAfterIt)
{
    // Far more result text than one write: the failure shows in the middle.
    const std::string script =
        "select * from (with recursive n(i) as (select 1 union all select i + 1 from n"
        " where i < 100000) select i from n); insert into t values(99, 'after');";
    // The echoed statement is already longer than 100 bytes, so the output breaks long before the
    // 100000 rows are out. The insert behind the select must then stay undone, which the rows read
    // back at the end confirm.
    ClosedAfter closed(100);
    std::ostream out(&closed);
    std::istringstream in(script);
    std::ostringstream err;
    const int status = RunAcctMgrCli({u"run", u"--db", db16(), u"-"}, in, out, err, nullptr, {});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "写入输出失败！\n");
    EXPECT_EQ(RowsOfT(db16()), "select a, b from t; 执行成功。\r\na b \r\n1 甲 \r\n");
}

TEST_F(AcctMgrCliTest, ProgressGoesOnlyToATerminalsStandardErrorAndIsWiped)
{
    using std::chrono::milliseconds;
    // The second statement yields no row and still counts as one of the three.
    const std::string script = "select 1; select 2 where 0;select a from t;";
    const Outcome quiet = Cli({u"run", u"--db", db16(), u"-"}, script);
    EXPECT_EQ(quiet.err, "");  // standard error is no terminal
    // With no interval every statement shows: the test does not depend on
    // the machine's speed.
    const Outcome shown =
        Cli({u"run", u"--db", db16(), u"-"}, script, nullptr, {true, milliseconds(0)});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, quiet.out);  // nothing of it on standard output
    // Rewritten in place, and wiped before the result text and at the end.
    EXPECT_EQ(shown.err, "\r正在执行第 1 条语句，共 3 条\r正在执行第 2 条语句，共 3 条"
                         "\r正在执行第 3 条语句，共 3 条\r" +
                             std::string(TerminalColumns(StatementProgressText(1, 3)), ' ') + "\r");
    // Work quicker than the interval leaves no trace.
    const Outcome quick =
        Cli({u"run", u"--db", db16(), u"-"}, script, nullptr, {true, milliseconds(3600000)});
    EXPECT_EQ(quick.status, 0);
    EXPECT_EQ(quick.err, "");
}

TEST_F(AcctMgrCliTest, OnlyRunWithCreateMakesAMissingDatabase)
{
    const std::u16string fresh = file16("new.db");
    Outcome r = Cli({u"run", u"--db", fresh, u"-"}, "create table x(a)");
    EXPECT_EQ(r.status, 1);
    // Calling rfind with position 0 tests only how the text begins; the path and the engine's
    // message after it are left open.
    EXPECT_EQ(r.err.rfind("打开数据库失败！\n", 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.db")));

    // The script is missing, and that has to come out before the database is created, or a failed
    // run would leave an empty new.db behind.
    r = Cli({u"run", u"--create", u"--db", fresh, file16("missing.sql")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "加载文件不存在！\n" + ToUtf8(file16("missing.sql")) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.db")));

    r = Cli({u"run", u"--create", u"--db", fresh, u"-"}, "create table x(a)");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "create table x(a); 执行成功。\r\n");
    EXPECT_EQ(Cli({u"run", u"--db", fresh, u"-"}, "select count(*) from x").out,
              "select count(*) from x; 执行成功。\r\ncount(*) \r\n0 \r\n");
}

#ifndef _WIN32
// The engine takes no path of more than 512 bytes here (on Windows it does).
TEST_F(AcctMgrCliTest, CreateLeavesNoFileWhereTheEngineRefusesThePath)
{
    // Each name stays below the usual limit of 255 bytes, so the folders can be made, while the
    // three together come to over 600 bytes and pass the engine's 512.
    const std::string part(200, 'd');
    const std::filesystem::path deep = dir.path() / part / part;
    std::filesystem::create_directories(deep);
    const std::filesystem::path file = deep / (part + ".db");
    const Outcome r = Cli({u"run", u"--create", u"--db", file.u16string(), u"-"}, "create table x(a)");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "打开数据库失败！\n" + file.u8string() + ": unable to open database file\n");
    EXPECT_FALSE(std::filesystem::exists(file));
}
#endif

// The same reason as the window gives, for a file that cannot be read.
TEST_F(AcctMgrCliTest, AnUnreadableFileSaysWhyItCannotBeOpened)
{
    const std::u16string path = db16();
#ifdef _WIN32
    // Held as a program holds a file it shares with no one.
    HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string reason = "文件正被另一个程序独占使用，无法读取";
#else
    // Without read rights, also for root: the command runs as another user.
    chmod(dir.path().c_str(), 0755);
    chmod(ToUtf8(path).c_str(), 0);
    const bool wasRoot = geteuid() == 0 && seteuid(65534) == 0;
    const std::string reason = "没有读取该文件的权限";
#endif
    for (const char16_t* command : {u"check", u"verify"}) {
        const Outcome r = Cli({command, u"--db", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "打开数据库失败！\n" + ToUtf8(path) + ": " + reason + "\n");
    }
#ifdef _WIN32
    CloseHandle(held);
#else
    if (wasRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    chmod(ToUtf8(path).c_str(), 0644);
#endif
    EXPECT_EQ(Cli({u"check", u"--db", path}).status, 0);
}

TEST_F(AcctMgrCliTest, ANonDatabaseFileFailsToOpenAndStaysAsItWas)
{
    const std::string text = "这不是数据库\r\n";
    WriteBytes(dir.file("notes.zep"), text);
    for (const char16_t* command : {u"verify", u"shrink"}) {
        const Outcome r = Cli({command, u"--db", file16("notes.zep")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("file is not a database"), std::string::npos) << r.err;
    }
    // Even --create must not replace a file that exists. The comparison below covers this run as
    // well as the two before it.
    EXPECT_EQ(Cli({u"run", u"--create", u"--db", file16("notes.zep"), u"-"}, "drop table t").status, 1);
    EXPECT_EQ(ReadBytes(dir.file("notes.zep")), text);
}

TEST_F(AcctMgrCliTest, LoadPrintsTheEditorText)
{
    WriteBytes(dir.file("b.sql"), "\xFF\xFE" "a\0;\0b\0;\0\r\0\n\0\n\0 \0c\0"s);
    EXPECT_EQ(Cli({u"load", file16("b.sql")}).out, "a;\r\nb;\r\n c\r\n");
    // Standard input gives the same text as a file of the same bytes.
    const std::string text = "\xEF\xBB\xBFselect 1;select '甲';  -- end\n\n  update t set a=2";
    WriteBytes(dir.file("c.sql"), text);
    const Outcome fromInput = Cli({u"load", u"-"}, text);
    EXPECT_EQ(fromInput.status, 0);
    EXPECT_EQ(fromInput.out, "select 1;\r\nselect '甲';\r\n-- end\r\n  update t set a=2\r\n");
    EXPECT_EQ(fromInput.out, Cli({u"load", file16("c.sql")}).out);
    const Outcome r = Cli({u"load", file16("none.sql")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("加载文件不存在！\n", 0), 0u);
}

TEST_F(AcctMgrCliTest, AFileWithBytesThatCannotBeReadIsSaidAndRunOnlyWhenToldTheEncoding)
{
    // UTF-8 with one Latin-1 byte in a comment: read as UTF-8, the byte as
    // U+FFFD, never the whole file as code page 936.
    WriteBytes(dir.file("s.sql"), "insert into t values(5, '\xE5\xBC\xA0\xE4\xB8\x89');\r\n-- caf\xE9\r\n");
    const std::string file = ToUtf8(file16("s.sql"));
    const std::string said = file + "：第 2 行第 7 个字节（0xE9）无法按 UTF-8 读取，已显示为 U+FFFD。\n";
    Outcome r = Cli({u"load", file16("s.sql")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "insert into t values(5, '张三');\r\n-- caf\xEF\xBF\xBD\r\n");
    EXPECT_EQ(r.err, said);

    const std::string before = RowsOfT(db16());
    r = Cli({u"run", u"--db", db16(), file16("s.sql")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "脚本未执行：文件的编码无法确定。\n" + said.substr(0, said.size() - 1) +
                         "\n请用 --encoding utf-8|gbk|utf-16le|utf-16be 指明文件的编码。\n");
    EXPECT_EQ(RowsOfT(db16()), before);

    r = Cli({u"run", u"--encoding", u"utf-8", u"--db", db16(), file16("s.sql")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, said);
    EXPECT_NE(RowsOfT(db16()).find("5 张三"), std::string::npos);

    // Told GBK, the same bytes are GBK (a file that was meant so).
    WriteBytes(dir.file("g.sql"), "select '\xD5\xC5\xC8\xFD';\r\n");
    r = Cli({u"load", u"--encoding", u"gbk", file16("g.sql")});
    EXPECT_EQ(r.out, "select '张三';\r\n");
    EXPECT_EQ(r.err, "");
    r = Cli({u"run", u"--encoding", u"utf-16le", u"--db", db16(), u"-"}, "s\0e\0l\0e\0c\0t\0 \0\x31\0"s);
    EXPECT_EQ(r.out, "select 1; 执行成功。\r\n1 \r\n1 \r\n");

    r = Cli({u"load", u"--encoding", u"latin1", file16("g.sql")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("未知的编码：latin1（可用 utf-8、gbk、utf-16le、utf-16be）\n", 0), 0u) << r.err;
    r = Cli({u"load", file16("g.sql"), u"--encoding"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("--encoding 后面缺少编码", 0), 0u) << r.err;
}

TEST_F(AcctMgrCliTest, AFailedLoadNamesTheReason)
{
    std::filesystem::create_directory(dir.file("folder.sql"));
    for (const char16_t* command : {u"load", u"run"}) {
        const Outcome r = Cli({command, file16("folder.sql")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "加载文件失败！\n" + ToUtf8(file16("folder.sql")) + "：这是文件夹，不是文件\n");
    }
}

TEST_F(AcctMgrCliTest, VerifyAndShrink)
{
    Outcome r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "校验账户数据完成！\n");
    // The months come back as their first day, and each balance is that month's own: April shows
    // -40.0, not 60.5 carried on from March.
    r = Cli({u"run", u"--db", db16(), u"-"}, "select Month, Balance from AccountMonth order by 1");
    EXPECT_EQ(r.out, "select Month, Balance from AccountMonth order by 1; 执行成功。\r\n"
                     "Month Balance \r\n2024-03-01 100.5 \r\n2024-04-01 -40.0 \r\n");

    r = Cli({u"shrink", u"--db", db16()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "压缩数据库完成！\n");
}

// As in the window: the failure, then the engine's reason on a line of its own.
TEST_F(AcctMgrCliTest, AFailedShrinkGivesTheEnginesReason)
{
    // The host product is writing: after the lock's wait, the engine's words.
    CppSQLite3DB host;
    host.open(db16().c_str());
    host.execDML(u"begin immediate;");
    const Outcome r = Cli({u"shrink", u"--db", db16()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "压缩数据库失败！\ndatabase is locked\n");
}

TEST_F(AcctMgrCliTest, AFailedVerificationNamesTheStatementAndTheEngineMessage)
{
    // Without the table the verification fails at a statement of its own. The checks below fix the
    // beginning and the end of the message and leave the rest of the statement's wording free.
    Cli({u"run", u"--db", db16(), u"-"}, "drop table PurBills");
    const Outcome r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("语句执行错误！\nselect Min(BillDate)", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nno such table: PurBills\n校对账户数据未更改任何数据。\n"),
              std::string::npos)
        << r.err;
}

// What the verification refuses to count: it says what and where, in the
// real run and the dry run alike, and the file stays as it was.
TEST_F(AcctMgrCliTest, AVerificationRefusalNamesTheValueInBothRuns)
{
    struct Case {
        const char* insert;
        std::string err;
    } cases[] = {
        {"insert into SaleBills values('2024/01/05', 0, 7)",
         "校验账户数据失败：SaleBills 中的日期 '2024/01/05' 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
         "未写入任何数据。\n"},
        {"insert into PurBills values('', 0, 7)",
         "校验账户数据失败：PurBills 中的日期 '' 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
         "未写入任何数据。\n"},
        {"insert into SaleBills values('2024-04-02', 0, 1e308), ('2024-04-03', 0, 1e308)",
         "校验账户数据失败：月份 2024-04-01 的金额合计超出数值范围，无法写入，未写入任何数据。\n"},
        {"insert into SaleBills values('2021-02-29', 0, 1)",
         "校验账户数据失败：SaleBills 中的日期 '2021-02-29' 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
         "未写入任何数据。\n"},
        {"insert into PurBills values('2021/03/01', 1, 7)",
         "校验账户数据失败：PurBills 中的日期 '2021/03/01' 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
         "未写入任何数据。\n"},
        {"insert into SaleBills values('2024-03-06', 0, 1e308), ('2024-04-03', 0, 1e308)",
         "校验账户数据失败：各月余额的合计超出数值范围，无法写入现金账户，未写入任何数据。\n"},
        {"insert into AccountMonth values(5, '2024-04-01', 0, 0, 0, 1, '现金'), "
         "(6, '2024-04-30', 0, 0, 0, 1, '现金')",
         "校验账户数据失败：月份 2024-04-01 在 AccountMonth 中有 2 行（AccountMonthID 5、6），"
         "每行都会计入整月的金额，现金会重复计算；请删除多余的行。未写入任何数据。\n"},
        {"insert into SaleBills values('2024-01-05 ' || printf('%.300c', 'x'), 0, 1)",
         "校验账户数据失败：SaleBills 中的日期 '2024-01-05 " + std::string(88, 'x') +
             "… 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），未写入任何数据。\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        Cli({u"run", u"--db", db16(), u"-"}, c.insert);
        const std::string bytes = ReadBytes(dbFile);
        for (const char16_t* mode : {u"", u"--dry-run"}) {
            std::vector<std::u16string> args{u"verify", u"--db", db16()};
            if (*mode)
                args.push_back(mode);
            const Outcome r = Cli(args);
            EXPECT_EQ(r.status, 1) << c.insert;
            EXPECT_EQ(r.out, "") << c.insert;
            EXPECT_EQ(r.err, c.err) << c.insert;
            EXPECT_EQ(ReadBytes(dbFile), bytes) << c.insert;
        }
    }
}

// What a completed verification could not do follows its report, in the
// real run and the dry run alike.
TEST_F(AcctMgrCliTest, AVerificationSaysWhatItCouldNotCount)
{
    Cli({u"run", u"--db", db16(), u"-"},
        "insert into SaleBills values('2020-12-31', 1, 30), ('2024-03-01', 1, 2);"
        "insert into PurBills values(null, 1, 4);");
    const std::string uncounted = "2 张系统单据不在任何月份中，未计入现金\n";
    Outcome r = Cli({u"verify", u"--db", db16(), u"--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "新增月份 2024-03-01：收入 102.5，支出 0.0，余额 102.5\n"
                     "新增月份 2024-04-01：收入 0.0，支出 40.0，余额 -40.0\n"
                     "现金账户当前金额：0 → 62.5\n" + uncounted);
    r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "校验账户数据完成！\n" + uncounted);

    const std::string noCash = "SettleAcct 中没有 SettleAcctID=1 的现金账户，未设置现金金额。\n";
    Cli({u"run", u"--db", db16(), u"-"}, "delete from SettleAcct");
    r = Cli({u"verify", u"--db", db16(), u"--dry-run"});
    EXPECT_EQ(r.out, "校对账户数据不会更改任何数据。\n" + uncounted + noCash);
    r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "校验账户数据完成！\n" + uncounted + noCash);
}

// A new account set: nothing to sum is a cash amount of 0, in a column that
// may not be NULL.
TEST_F(AcctMgrCliTest, AnEmptyAccountSetVerifiesWithATotalOf0)
{
    Cli({u"run", u"--db", db16(), u"-"},
        "delete from SaleBills; delete from PurBills; drop table SettleAcct;"
        "create table SettleAcct(SettleAcctID INTEGER PRIMARY KEY, CurAmount REAL NOT NULL);"
        "insert into SettleAcct values(1, 12.5)");
    Outcome r = Cli({u"verify", u"--db", db16(), u"--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "现金账户当前金额：12.5 → 0.0\n");
    r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "校验账户数据完成！\n");
    EXPECT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "select CurAmount from SettleAcct").out,
              "select CurAmount from SettleAcct; 执行成功。\r\nCurAmount \r\n0.0 \r\n");
}

TEST_F(AcctMgrCliTest, AVerificationThatWouldFloodTheMonthsWritesNothingAndSaysWhy)
{
    // The date is well formed, so it passes the check of the form and is refused for its range
    // alone.
    Cli({u"run", u"--db", db16(), u"-"}, "insert into SaleBills values('1021-01-05', 0, 7)");
    const std::string bytes = ReadBytes(dbFile);

    const Outcome r = Cli({u"verify", u"--db", db16()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "校验账户数据失败：日期 1021-01-05 超出 1970-01-01 至 2099-12-31 的范围，"
                     "未写入任何数据。\n");
    EXPECT_EQ(ReadBytes(dbFile), bytes);
}

TEST(AcctMgrCli, UsageErrorsNameTheWrongArgumentBeforeTheUsage)
{
    const std::vector<std::pair<std::vector<std::u16string>, std::string>> cases = {
        {{}, ""},
        {{u"frobnicate"}, "未知的命令：frobnicate\n"},
        {{u"run", u"--db", u"x.db"}, "缺少脚本文件（SCRIPT.sql 或 -）\n"},
        {{u"run", u"--db"}, "--db 后面缺少数据库文件\n"},
        {{u"run", u"a.sql", u"b.sql"}, "多余的参数：b.sql\n"},
        {{u"run", u"--db", u"x.db", u"--db", u"y.db", u"a.sql"}, "--db 只能给一次：x.db 和 y.db\n"},
        {{u"run", u"--db=x.db", u"a.sql"}, "未知的选项：--db=x.db（请写成 --db x.db）\n"},
        {{u"load", u"--db", u"x.db", u"a.sql"}, "命令 load 没有选项：--db\n"},
        {{u"verify", u"--create"}, "命令 verify 没有选项：--create\n"},
        {{u"shrink", u"extra"}, "多余的参数：extra\n"},
        {{u"verify", u"--bogus"}, "未知的选项：--bogus\n"},
        {{u"run", u"-x", u"a.sql"}, "未知的选项：-x\n"},
    };
    for (const auto& [args, said] : cases) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 2) << said;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(said + "用法：acctmgr run [--db FILE]", 0), 0u) << r.err;
    }
}

// The usage and each command's help are written in the users' language,
// to standard output; a help that cannot be written fails as any output does.
TEST(AcctMgrCli, HelpForTheWholeProgramAndForEachCommand)
{
    const Outcome usage = Cli({u"--help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.err, "");
    EXPECT_EQ(usage.out.rfind("用法：acctmgr run [--db FILE] [--create] [--bail] [--dry-run] [--encoding 编码] [--no-restore-point] SCRIPT.sql|-\n"
                              "      acctmgr load [--encoding 编码] SCRIPT.sql|-\n",
                              0),
              0u)
        << usage.out;
    EXPECT_NE(usage.out.find("\nrun     按“打开SQL文件”的方式加载脚本文件"), std::string::npos);
    EXPECT_NE(usage.out.find("\n--bail     run 在第一条执行失败的语句处停止"), std::string::npos);
    EXPECT_EQ(usage.out.find("runs a script"), std::string::npos);
    for (const char16_t* asked : {u"-h", u"help"})
        EXPECT_EQ(Cli({asked}).out, usage.out);

    const std::string runHelp =
        "用法：acctmgr run [--db FILE] [--create] [--bail] [--dry-run] [--encoding 编码] [--no-restore-point] SCRIPT.sql|-\n"
        "run     按“打开SQL文件”的方式加载脚本文件，或原样读取标准输入（-，UTF-8），\n"
        "        像“执行脚本(F9)”一样逐条执行，结果文本写到标准输出；\n"
        "        有语句执行失败时退出状态为 1；第一条可能写入的语句执行前保存还原点\n"
        "--db       账套文件；不给时用主程序的默认账套\n"
        "--create   允许 run 创建不存在的数据库文件\n"
        "--bail     run 在第一条执行失败的语句处停止，并回滚脚本未提交的事务\n"
        "--encoding run、load：按此编码读取脚本文件，不再自行判断\n"
        "           （utf-8、gbk、utf-16le、utf-16be）\n"
        "--dry-run  verify 在私有副本上进行，只列出将要做的更改；\n"
        "           run 在私有副本上执行脚本，写出结果文本和与账套的差异，账套不变\n"
        "--no-restore-point run、verify、restore：不保存还原点就更改账套\n"
        "                   （还原点无法保存时，明知无法撤销仍要继续）\n"
        "--cp936    （任何命令）写到文件或管道的输出用代码页 936（GBK）而不是 UTF-8：\n"
        "           供 Windows PowerShell 5、more 等按控制台代码页读取的程序使用\n";
    const std::vector<std::vector<std::u16string>> asks = {
        {u"--help", u"run"}, {u"help", u"run"}, {u"-h", u"run"}, {u"run", u"--help"},
        {u"run", u"--db", u"x.zep", u"-h"}};
    for (const auto& args : asks) {
        SCOPED_TRACE(ToUtf8(args[0] + u" " + args[1]));
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, runHelp);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(Cli({u"help", u"load"}).out.rfind("用法：acctmgr load [--encoding 编码] SCRIPT.sql|-\nload    写出", 0), 0u);

    const Outcome unknown = Cli({u"--help", u"frob"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "未知的命令：frob\n" + usage.out);

    for (const std::vector<std::u16string>& args :
         {std::vector<std::u16string>{u"--help"}, {u"help", u"backup"}}) {
        ClosedAfter closed(0);
        std::ostream out(&closed);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(RunAcctMgrCli(args, in, out, err, nullptr, {}), 1);
        EXPECT_EQ(err.str(), "写入输出失败！\n");
    }
}

// The default account set as a test's host product names it.
std::u16string g_defaultDb;
// The lookup takes no arguments, so a test passes the path through the global variable, which it
// sets before the run.
HostAccountSet TestDefaultDb() { return {g_defaultDb, {}}; }

TEST_F(AcctMgrCliTest, WithoutTheDefaultAccountSetNothingIsOpenedAndNothingSucceeds)
{
    const std::string hint = "请用 --db FILE 指定账套文件。\n";
    const std::string noEntry = "打开数据库失败！\n未找到账套：本机没有主程序的安装记录。" + hint;
    // The folder host is not created, so the entry names a file that cannot be there. The check
    // after the loop makes sure that no command created the folder.
    const std::u16string missing = file16("host") + u"/data.zep";
    const std::string notThere = "打开数据库失败！\n未找到账套：" + ToUtf8(missing) + " 不存在。" + hint;
    WriteBytes(dir.file("a.sql"), "select 1;");
    // In the last case the lookup would lead to the fixture's good database. An empty name after
    // --db is refused all the same and does not fall back to the default.
    const struct {
        const char* what;
        std::vector<std::u16string> args;
        DefaultDbLookup lookup;
        std::u16string defaultDb;
        std::string err;
    } cases[] = {
        {"no lookup (off Windows)", {u"verify"}, nullptr, u"", noEntry},
        {"no entry: verify", {u"verify"}, TestDefaultDb, u"", noEntry},
        {"no entry: shrink", {u"shrink"}, TestDefaultDb, u"", noEntry},
        {"no entry: run", {u"run", file16("a.sql")}, TestDefaultDb, u"", noEntry},
        {"no entry: run --create", {u"run", u"--create", u"-"}, TestDefaultDb, u"", noEntry},
        {"no entry: check", {u"check"}, TestDefaultDb, u"", noEntry},
        {"no entry: dry run", {u"verify", u"--dry-run"}, TestDefaultDb, u"", noEntry},
        {"no data.zep in the folder: run", {u"run", u"-"}, TestDefaultDb, missing, notThere},
        {"no data.zep in the folder: backup", {u"backup"}, TestDefaultDb, missing, notThere},
        {"--db with the empty name", {u"shrink", u"--db", u""}, TestDefaultDb, db16(),
         "打开数据库失败！\n没有指定数据库文件（--db FILE）\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_defaultDb = c.defaultDb;
        const Outcome r = Cli(c.args, "create table x(a)", c.lookup);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("host")));

    // run --create still makes the file the host product's entry names.
    g_defaultDb = file16("made.zep");
    const Outcome made = Cli({u"run", u"--create", u"-"}, "create table x(a)", TestDefaultDb);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out, "create table x(a); 执行成功。\r\n");
    // The variable outlives the test, so it is emptied for whatever runs next.
    g_defaultDb.clear();
}

TEST_F(AcctMgrCliTest, TheEnginesMemoryDatabaseIsNoAccountSet)
{
    const std::string refused = "打开数据库失败！\n:memory:: 这是数据库引擎的内存数据库名，不是账套文件"
                                "（名为 :memory: 的文件请写成 ./:memory:）\n";
    // Here a file of that name would be made.
    const std::filesystem::path before = std::filesystem::current_path();
    // The engine's special name is relative, so a file made by mistake would land in the temporary
    // folder, where the listing at the end would show it.
    std::filesystem::current_path(dir.path());
    for (std::vector<std::u16string> args : {std::vector<std::u16string>{u"run", u"-"},
                                             {u"run", u"--create", u"-"},
                                             {u"verify"},
                                             {u"shrink"},
                                             {u"check"},
                                             {u"backup", file16("copy.zep")}}) {
        // The option goes in right behind the command, ahead of the arguments the command already
        // has: run - becomes run --db :memory: -.
        args.insert(args.begin() + 1, {u"--db", u":memory:"});
        SCOPED_TRACE(ToUtf8(args[0]));
        const Outcome r = Cli(args, "create table x(a)");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, refused);
    }
    // Set back before dir is destroyed, since Windows does not remove a folder that is a process's
    // current one. The listing then also proves that backup made no copy.zep.
    std::filesystem::current_path(before);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"data.zep"});
}

#ifdef _WIN32
// The host product's uninstall entry, written here as its 32-bit installer
// would: in the registry's 32-bit view.
class HostProductEntry {
public:
    explicit HostProductEntry(const std::u16string& runAppPath)
    {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY,
                        nullptr, &m_key, nullptr);
        // The size of a REG_SZ value is given in bytes and includes the terminating zero, hence
        // one character more than the text has.
        RegSetValueExW(m_key, L"Run App Path", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(runAppPath.c_str()),
                       static_cast<DWORD>((runAppPath.size() + 1) * sizeof(wchar_t)));
    }
    ~HostProductEntry()
    {
        // The key is deleted through the same 32-bit view it was created in; without that flag a
        // 64-bit program would look for it elsewhere and leave the entry behind.
        RegCloseKey(m_key);
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_32KEY, 0);
    }

private:
    static constexpr const wchar_t* kKey =
        L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
        L"{5E1B7C20-9A4D-4F3E-8C61-2D7A90B3E415}_is1";
    HKEY m_key = nullptr;
};

TEST_F(AcctMgrCliTest, WithoutDbTheHostProductsDefaultIsUsed)
{
    {
        // The entry names a program in the temporary folder, and the lookup answers with the
        // data.zep beside it, which is the fixture's database.
        HostProductEntry entry((dir.path() / u"账务.exe").u16string());
        EXPECT_EQ(FindHostAccountSet().path, db16());
        const Outcome r = Cli({u"verify"}, {}, FindHostAccountSet);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "校验账户数据完成！\n");
    }
    // The entry went with the block above, so the lookup must come back empty. This holds only on
    // a machine where the host product is not installed.
    EXPECT_EQ(FindHostAccountSet().path, u"");
}

// Elevated on Windows the tool sees the installed file, not the copy the
// host product works on: the copy is opened and named. Wine virtualizes no
// process, so this test program stands for an elevated one.
TEST_F(AcctMgrCliTest, TheHostProductsVirtualStoreCopyIsOpenedAndNamed)
{
    HostProductEntry entry((dir.path() / u"账务.exe").u16string());
    VirtualStoreCopy copy(dbFile, "");
    {
        // The block closes the connection before the tool opens the copy. Its single sale is in
        // May, unlike the fixture's bills in March and April, so the month written tells which of
        // the two files was verified.
        CppSQLite3DB db;
        db.open(copy.path().u16string().c_str());
        db.execDML(kAccountTables);
        db.execDML(u"insert into SaleBills values('2024-05-05', 0, 7);");
    }
    const Outcome r = Cli({u"verify"}, {}, FindHostAccountSet);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "校验账户数据完成！\n");
    EXPECT_EQ(r.err, "账套：" + ToUtf8(copy.path().u16string()) +
                         "（主程序实际使用的 VirtualStore 副本，而非 " + ToUtf8(db16()) + "）\n");
    const std::string months = "select Month from AccountMonth";
    EXPECT_EQ(Cli({u"run", u"--db", copy.path().u16string(), u"-"}, months).out,
              months + "; 执行成功。\r\nMonth \r\n2024-05-01 \r\n");
    // --db names the installed file: it is taken as given, and nothing is said.
    const Outcome given = Cli({u"run", u"--db", db16(), u"-"}, months, FindHostAccountSet);
    EXPECT_EQ(given.err, "");
    // The installed file has no month at all, so the verification above left it alone; a select
    // without rows prints no column names either.
    EXPECT_EQ(given.out, months + "; 执行成功。\r\n");
}
#endif

}  // namespace
