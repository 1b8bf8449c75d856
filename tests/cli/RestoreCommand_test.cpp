// Restore points as the command line takes them, and acctmgr restore. Every
// test of this program keeps its points in a folder of its own, never in
// the user's.
#include "AccountTables.h"
#include "AcctMgrCli.h"
#include "CppSQLite3U.h"
#include "CtrlCStop.h"
#include "CurrentFolder.h"
#include "RestorePoints.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

// The user's state folder for the whole program.
class PointsFolder : public ::testing::Environment {
public:
    // googletest calls this before the first test. The commands run inside this process, so they
    // see the changed variable.
    void SetUp() override
    {
#ifdef _WIN32
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_dir.path().wstring().c_str());
#else
        // The 1 replaces a value that is already set, which keeps the user's own folder out of the
        // tests.
        setenv("XDG_STATE_HOME", m_dir.path().string().c_str(), 1);
#endif
    }
    // Points the user's folder elsewhere; empty: back to the program's.
    static void moveTo(const fs::path& folder)
    {
        // Holds the program's folder from the first call on. It has to be read before the variable
        // is changed, and just once: a second reading could store the folder moved to, and an
        // empty argument would then no longer lead back.
        static fs::path kept;
#ifdef _WIN32
        if (kept.empty())
            kept = folderNow();
        SetEnvironmentVariableW(L"LOCALAPPDATA", (folder.empty() ? kept : folder).wstring().c_str());
#else
        if (kept.empty())
            kept = std::getenv("XDG_STATE_HOME");
        setenv("XDG_STATE_HOME", (folder.empty() ? kept : folder).string().c_str(), 1);
#endif
    }
#ifdef _WIN32
    static fs::path folderNow()
    {
        wchar_t folder[1024];
        GetEnvironmentVariableW(L"LOCALAPPDATA", folder, 1024);
        return fs::path(folder);
    }
#endif
    // Builds the path the store uses under the state folder, for a test that looks at the saved
    // files directly. It reads the variable on each call and so follows moveTo.
    static fs::path root()
    {
#ifdef _WIN32
        wchar_t folder[1024];
        GetEnvironmentVariableW(L"LOCALAPPDATA", folder, 1024);
        return fs::path(folder) / "AcctMgr" / "RestorePoints";
#else
        return fs::path(std::getenv("XDG_STATE_HOME")) / "acctmgr" / "restore-points";
#endif
    }

private:
    // googletest owns the environment object, so this folder outlasts the single tests and their
    // own folders.
    TempDir m_dir;
};
::testing::Environment* const kPointsFolder = ::testing::AddGlobalTestEnvironment(new PointsFolder);

// The tests below expect these statuses: 0 for success, 1 for a command that failed, 2 for a
// command line of the wrong form, 3 for a diff that found differences and 130 for a stopped
// command.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// A test that passes a stop can request it before the call, and the command then finds it already
// set. With the default null there is no stop to request.
Outcome Cli(std::vector<std::u16string> args, const std::string& input = {}, CtrlCStop* stop = nullptr)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunAcctMgrCli(args, in, out, err, nullptr, {}, stop);
    return {status, out.str(), err.str()};
}

// The content as the engine gives it: schema, then every row of every table.
std::string Content(const fs::path& file)
{
    // Read-only, so that taking the content for a comparison cannot alter the file being compared.
    CppSQLite3DB db;
    db.openReadOnly(file.u16string().c_str());
    std::string text;
    std::vector<std::string> tables;
    // Sorting by name makes the text independent of the order in which the tables were created.
    for (CppSQLite3Query q = db.execQuery(u"select type, name, sql from sqlite_master order by name");
         !q.eof(); q.nextRow()) {
        text += ToUtf8(q.fieldValue(2)) + ";\n";
        if (std::u16string(q.fieldValue(0)) == u"table")
            tables.push_back(ToUtf8(q.fieldValue(1)));
    }
    // Ordering by rowid keeps the text the same for the same rows, but it needs tables that have
    // one: SQLite refuses this query on a WITHOUT ROWID table.
    for (const std::string& t : tables)
        for (CppSQLite3Query q = db.execQueryUtf8("select * from \"" + t + "\" order by rowid");
             !q.eof(); q.nextRow()) {
            text += t + ":";
            // The type code in front tells apart values that print alike, such as the number 0 and
            // the text '0'. Row (1, '甲') becomes "t: 1=1 3=甲", with 1 for integer and 3 for text.
            for (int i = 0; i < q.numFields(); ++i)
                text += " " + std::to_string(q.fieldDataType(i)) + "=" + std::string(q.fieldValueUtf8(i));
            text += "\n";
        }
    return text;
}

// A newline at the end adds no empty entry, and empty text gives no entries, so the size of the
// result is the number of points listed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives each test a new set at a path of its own. The points of different sets share one root
// folder but are listed by set, so a test starts with none.
class RestoreCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(dbFile, "");
        CppSQLite3DB db;
        db.open(db16().c_str());
        db.execDML(u"create table t(a integer primary key, b); insert into t values(1, '甲'), (2, x'00ff');");
        db.execDML(kAccountTables);
    }
    std::u16string db16() const { return dbFile.u16string(); }
    // Lists the points newest first, so entry 0 is the one the commands call 1. Having no points
    // is still status 0, with nothing on standard output.
    std::vector<std::string> list()
    {
        const Outcome r = Cli({u"restore", u"--list", u"--db", db16()});
        EXPECT_EQ(r.status, 0) << r.err;
        return Lines(r.out);
    }

    TempDir dir;
    fs::path dbFile = dir.file("data.zep");
};

TEST_F(RestoreCommandTest, AWritingRunLeavesOnePointHoldingTheSetAsItWasBefore)
{
    const std::string before = Content(dbFile);
    const Outcome r = Cli({u"run", u"--db", db16(), u"-"},
                          "select count(*) from t;\nupdate t set b = 0;\ndelete from t where a = 1;\n");
    EXPECT_EQ(r.status, 0);
    // The result text as without points; the point said on standard error.
    EXPECT_EQ(r.out, "select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n"
                     "update t set b = 0; 执行成功。\r\ndelete from t where a = 1; 执行成功。\r\n");
    EXPECT_EQ(r.err.rfind("已保存还原点 ", 0), 0u) << r.err;
    const std::vector<std::string> points = list();
    // Two statements write, yet there is one point.
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NE(points[0].find("  run  "), std::string::npos) << points[0];
    // The point is labelled with the beginning of the script, here a statement that only reads,
    // and not with the statement that made the point necessary.
    EXPECT_NE(points[0].find("select count(*) from t;"), std::string::npos) << points[0];
    EXPECT_EQ(points[0].rfind("1  ", 0), 0u);
    EXPECT_NE(Content(dbFile), before);

    // The point restored gives the content back; the restore saved the
    // changed state first, and restoring that undoes the restore.
    const std::string changed = Content(dbFile);
    const Outcome restored = Cli({u"restore", u"--db", db16(), u"1"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(Content(dbFile), before);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_NE(list()[0].find("  restore  "), std::string::npos);
    // The same number now means another point: the restore saved its own as number 1 and moved the
    // run's point to number 2.
    EXPECT_EQ(Cli({u"restore", u"--db", db16(), u"1"}).status, 0);
    EXPECT_EQ(Content(dbFile), changed);
}

TEST_F(RestoreCommandTest, ReadingScriptsAndCommandsThatChangeNoContentTakeNone)
{
    for (const char* script : {"select * from t;\n", "begin; select 1; commit;\n", "pragma table_info(t);\n"})
        EXPECT_EQ(Cli({u"run", u"--db", db16(), u"-"}, script).err, "") << script;
    EXPECT_EQ(Cli({u"verify", u"--dry-run", u"--db", db16()}).status, 0);
    EXPECT_EQ(Cli({u"shrink", u"--db", db16()}).status, 0);
    EXPECT_EQ(Cli({u"check", u"--db", db16()}).status, 0);
    EXPECT_TRUE(list().empty());
    // The notice goes to standard error, so a caller that reads the list from standard output
    // finds it empty.
    EXPECT_EQ(Cli({u"restore", u"--list", u"--db", db16()}).err, "该账套没有还原点。\n");
}

TEST_F(RestoreCommandTest, ARunTakesAtMostOnePointAndVerifyTakesOne)
{
    // Two updates that commit by themselves and one explicit transaction make three separate
    // changes, and the run still saves one point.
    EXPECT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b=1;\nupdate t set b=2;\nbegin;\ninsert into t values(3,3);\ncommit;\n").status, 0);
    EXPECT_EQ(list().size(), 1u);
    EXPECT_EQ(Cli({u"verify", u"--db", db16()}).status, 0);
    const std::vector<std::string> points = list();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NE(points[0].find("  verify  "), std::string::npos);
    EXPECT_EQ(Cli({u"run", u"--no-restore-point", u"--db", db16(), u"-"}, "update t set b=3;\n").err, "");
    EXPECT_EQ(list().size(), 2u);
}

TEST_F(RestoreCommandTest, TwelveRunsLeaveTheNewestTen)
{
    for (int i = 1; i <= 12; ++i)
        ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b = " + std::to_string(i) + ";\n").status, 0);
    const std::vector<std::string> points = list();
    ASSERT_EQ(points.size(), 10u);
    // Newest first: point 1 was taken before the twelfth run.
    EXPECT_NE(points.front().find("update t set b = 12;"), std::string::npos) << points.front();
    // Of twelve points the two oldest are dropped, those of runs 1 and 2, so the last one listed
    // belongs to run 3.
    EXPECT_NE(points.back().find("update t set b = 3;"), std::string::npos) << points.back();
    // The older copies are gone too, not only unlisted.
    size_t copies = 0;
    // The store is opened for this set's path, so copies made by other tests are not counted.
    // Files in the folder with another extension are passed over.
    for (const auto& entry :
         fs::directory_iterator(fs::path(RestorePointStore(PointsFolder::root().u16string(), db16()).folder())))
        copies += entry.path().extension() == ".zep";
    EXPECT_EQ(copies, 10u);
}

TEST_F(RestoreCommandTest, APointThatCannotBeSavedStopsTheCommandBeforeItChangesAnything)
{
    // No folder can be made under a file.
    WriteBytes(dir.file("plain"), "x");
    PointsFolder::moveTo(dir.file("plain") / "state");
    const std::string before = Content(dbFile);
    const Outcome run = Cli({u"run", u"--db", db16(), u"-"}, "select count(*) from t;\nupdate t set b = 0;\n");
    const Outcome verify = Cli({u"verify", u"--db", db16()});
    const Outcome knowingly = Cli({u"run", u"--no-restore-point", u"--db", db16(), u"-"}, "update t set b = 0;\n");
    // Moved back before the checks, because the variable holds for the whole process and list()
    // below must look in the program's folder again.
    PointsFolder::moveTo({});
    EXPECT_EQ(run.status, 1);
    // The reading statement before ran and its result stands; nothing after.
    EXPECT_EQ(run.out, "select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n");
    EXPECT_EQ(run.err.rfind("无法保存还原点，未更改任何数据：", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("--no-restore-point"), std::string::npos);
    EXPECT_EQ(verify.status, 1);
    EXPECT_EQ(verify.out, "");
    EXPECT_EQ(verify.err.rfind("无法保存还原点，未更改任何数据：", 0), 0u) << verify.err;
    EXPECT_EQ(knowingly.status, 0) << knowingly.err;
    EXPECT_EQ(knowingly.err, "");
    // The run with --no-restore-point did write, although the folder for points could not be made.
    EXPECT_NE(Content(dbFile), before);
    EXPECT_TRUE(list().empty());
}

TEST_F(RestoreCommandTest, CtrlCStopsARestoreAndThePointsWithNothingChanged)
{
    // Leaves one point, so that the restores below have a number 1 to go back to.
    ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b = 5;\n").status, 0);
    const std::string before = Content(dbFile);
    // Restore appears with and without a point of its own, so the stop has to be heeded even where
    // no point would be saved first.
    const struct {
        std::vector<std::u16string> args;
        const char* input;
        const char* err;
    } cases[] = {
        {{u"restore", u"--db", db16(), u"1"}, "", "已停止还原，账套未更改。\n"},
        {{u"restore", u"--no-restore-point", u"--db", db16(), u"1"}, "", "已停止还原，账套未更改。\n"},
        {{u"verify", u"--db", db16()}, "", "已停止校对账户数据，未更改任何数据。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.args[0] + u" " + c.args[1]));
        CtrlCStop stop;
        // Requested before the command starts, so the result does not depend on timing as it would
        // with a real signal.
        stop.request();
        const Outcome r = Cli(c.args, c.input, &stop);
        // By shell convention this is 128 plus 2, the number of SIGINT.
        EXPECT_EQ(r.status, 130);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Content(dbFile), before);
        // Still the one point from the run above: the stopped command left none of its own.
        EXPECT_EQ(list().size(), 1u);
    }
}

TEST_F(RestoreCommandTest, WrongNumbersAndMissingOperandsAreRefused)
{
    EXPECT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b=1;\n").status, 0);
    // One point exists, so 2 is the first number past the end.
    const Outcome none = Cli({u"restore", u"--db", db16(), u"2"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "没有这个还原点：2\n该账套有 1 个还原点（acctmgr restore --list 列出它们）。\n");
    // An operand that names no point fails with 1. The lines after it expect 2, because there the
    // form is wrong: no number, a number together with --list, or an option the command does not
    // have.
    EXPECT_EQ(Cli({u"restore", u"--db", db16(), u"x"}).status, 1);
    EXPECT_EQ(Cli({u"restore", u"--db", db16()}).status, 2);
    EXPECT_EQ(Cli({u"restore", u"--list", u"--db", db16(), u"1"}).status, 2);
    EXPECT_EQ(Cli({u"shrink", u"--no-restore-point", u"--db", db16()}).status, 2);
}

TEST_F(RestoreCommandTest, DiffComparesTheSetWithARestorePoint)
{
    ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "select 1;\n").status, 0);
    ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b = 0 where a = 1;\n").status, 0);
    ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "insert into t values(3, 3);\n").status, 0);
    // Three runs but two points, as the first one only reads.
    ASSERT_EQ(list().size(), 2u);
    // The newest point is the set before the last run: that run's change.
    for (const std::vector<std::u16string>& args :
         {std::vector<std::u16string>{u"diff", u"--db", db16()}, {u"diff", u"--db", db16(), u"1"}}) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 3) << r.err;
        // The update from the run before is already in the newest point, so the added row 3 is the
        // whole difference. Leaving the number out means the same as giving 1.
        EXPECT_EQ(r.out, "表 t：新增 1 行，删除 0 行，更改 0 行\n");
        EXPECT_EQ(r.err, "");
    }
    // Point 2 is the set before both writing runs; its rows turn it into the set.
    Outcome r = Cli({u"diff", u"--rows", u"--db", db16(), u"2"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "UPDATE \"t\" SET \"b\"=0 WHERE rowid=1;\n"
                     "INSERT INTO \"t\"(\"a\",\"b\") VALUES(3,3);\n");
    EXPECT_EQ(list().size(), 2u);  // a diff takes no point

    // One past the last point, one below the first and one far outside. Each is taken as a point
    // number and not as the name of a missing file, which the message shows.
    for (const char16_t* number : {u"3", u"0", u"12345678"}) {
        r = Cli({u"diff", u"--db", db16(), number});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "没有这个还原点：" + ToUtf8(number) +
                             "\n该账套有 2 个还原点（acctmgr restore --list 列出它们）。\n");
    }
}

TEST_F(RestoreCommandTest, DiffOfASetWithoutPointsFailsAndAFileNamedLikeANumberIsWrittenSo)
{
    for (const std::vector<std::u16string>& args :
         {std::vector<std::u16string>{u"diff", u"--db", db16()}, {u"diff", u"--db", db16(), u"1"}}) {
        const Outcome r = Cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // With no points at all the message is the same with and without a number, and it does not
        // name the number asked for.
        EXPECT_EQ(r.err, "该账套没有还原点。\n");
    }
    ASSERT_EQ(Cli({u"run", u"--db", db16(), u"-"}, "update t set b = 0;\n").status, 0);
    // Copied after the run, so the file called 1 equals the set while point 1 holds the state
    // before. The two results below therefore show which of them was compared.
    fs::copy_file(dbFile, dir.file("1"));
    // Needed for the relative name ./1. It is destroyed before the fixture's dir, so the process
    // has left the folder by the time dir goes.
    const CurrentFolder here(dir.path());
    Outcome r = Cli({u"diff", u"--db", db16(), u"./1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "没有差异。\n");
    r = Cli({u"diff", u"--db", db16(), u"1"});  // the point, not the file
    EXPECT_EQ(r.status, 3) << r.err;
    // The update had no WHERE and changed both rows, and the point still has their old values.
    EXPECT_EQ(r.out, "表 t：新增 0 行，删除 0 行，更改 2 行\n");
}

}  // namespace
