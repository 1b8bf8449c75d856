/*
 * Feeds SQL scripts to the runner against a two-row table and compares the whole report with the
 * expected text, then counts rows to show what really changed. A script goes in through
 * RunScriptText, which returns one UTF-16 string, or through RunScript with an output object that
 * gets the report in pieces, as UTF-16 or UTF-8. The output classes defined here record the
 * pieces, ask for a stop when a given statement starts, or end the run at a failure. Each holds
 * its own text, and two of them also use the test's database while the run is going on. Tests that
 * call interrupt() call clearInterrupt() before they use the database again.
 */
#include "ScriptRunner.h"
#include "ScriptRunText.h"
#include "ScriptTransaction.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a table t with the rows (1, 'x') and (2, null). The counts expected further down
// all start from these two rows.
class RunScriptTest : public ::testing::Test {
protected:
    // Loops over cases call this again by hand for a fresh start. That relies on open() replacing
    // the database already held: if the old t were still there, create table would fail.
    void SetUp() override
    {
        db.open(u"");
        // The null in the second row makes the reports show how a null prints: as nothing, with
        // its separating space kept.
        db.execDML(u"create table t(a, b); insert into t values(1, 'x'); "
                   u"insert into t values(2, null);");
    }
    CppSQLite3DB db;
};

TEST_F(RunScriptTest, ReportsEachStatementInTheOutputFormat)
{
    // Each value and each column name is followed by one space and each line ends in CR LF, so the
    // row (2, null) prints as "2", a space, nothing, and a second space. The header line comes
    // only with a first row: a query that finds none leaves the success line alone.
    struct Case {
        const char16_t* script;
        const char16_t* report;
    } cases[] = {
        {u"select 1", u"select 1; 执行成功。\r\n1 \r\n1 \r\n"},
        {u" ;; \r\n ;\t;", u""},
        {u"  update t set a=a  ", u"update t set a=a; 执行成功。\r\n"},
        {u"update t set a=a \t;", u"update t set a=a; 执行成功。\r\n"},
        {u"Select a, b from t order by a;",
         u"Select a, b from t order by a; 执行成功。\r\na b \r\n1 x \r\n2  \r\n"},
        {u"select * from t where a > 5;", u"select * from t where a > 5; 执行成功。\r\n"},
        {u"select '中文' as 名称, 1.5, x'00' is null",
         u"select '中文' as 名称, 1.5, x'00' is null; 执行成功。\r\n"
         u"名称 1.5 x'00' is null \r\n中文 1.5 0 \r\n"},
        // Inner line breaks stay.
        {u"\r\nselect\r\n 2\r\n", u"select\r\n 2; 执行成功。\r\n2 \r\n2 \r\n"},
        // Whatever returns columns shows them, however it begins.
        {u"-- 查询\r\nselect count(*) from t;", u"-- 查询\r\nselect count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n"},
        {u"/* a */ select 1 as n;", u"/* a */ select 1 as n; 执行成功。\r\nn \r\n1 \r\n"},
        {u"with x(n) as (select 1) select * from x;", u"with x(n) as (select 1) select * from x; 执行成功。\r\nn \r\n1 \r\n"},
        {u"values(1, null), ('a', 2.5)",
         u"values(1, null), ('a', 2.5); 执行成功。\r\ncolumn1 column2 \r\n1  \r\na 2.5 \r\n"},
        {u"pragma user_version;", u"pragma user_version; 执行成功。\r\nuser_version \r\n0 \r\n"},
        {u"PRAGMA table_info(t)",
         u"PRAGMA table_info(t); 执行成功。\r\ncid name type notnull dflt_value pk \r\n"
         u"0 a  0  0 \r\n1 b  0  0 \r\n"},
        // Columns but no rows: the success line alone, as for a SELECT.
        {u"pragma table_info(nosuch)", u"pragma table_info(nosuch); 执行成功。\r\n"},
        // No columns: the success line alone.
        {u"pragma foreign_keys = on", u"pragma foreign_keys = on; 执行成功。\r\n"},
        {u"create table u(x)", u"create table u(x); 执行成功。\r\n"},
        // A ';' would end inside the comment: it runs as it stands.
        {u"-- only a comment", u"-- only a comment; 执行成功。\r\n"},
    };
    // The cases share one database with no reset between them. They work in any order because the
    // updates set a to itself and no other case reads the new table u; a case that changed the
    // rows of t would upset the count(*) expected to be 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        EXPECT_EQ(RunScriptText(db, c.script), c.report);
    }
}

TEST_F(RunScriptTest, RowsOfEveryKindOfQueryAreShownAndTheStatementRunsOnce)
{
    // RETURNING: the rows it gives, the row inserted once.
    EXPECT_EQ(RunScriptText(db, u"insert into t values(3, 'y'), (4, 'z') returning a, b"),
              u"insert into t values(3, 'y'), (4, 'z') returning a, b; 执行成功。\r\n"
              u"a b \r\n3 y \r\n4 z \r\n");
    // Two rows from SetUp and two inserted make 4. Running the statement once for its columns and
    // again for its rows would leave 6.
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 4);
    // The rows of a delete can be read only while it deletes them, so a second run to fetch them
    // would find nothing to report.
    EXPECT_EQ(RunScriptText(db, u"delete from t where a > 2 returning a"),
              u"delete from t where a > 2 returning a; 执行成功。\r\na \r\n3 \r\n4 \r\n");
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 2);
    // A plan: its header and the engine's own lines.
    const std::u16string plan = RunScriptText(db, u"explain query plan select * from t where a = 1");
    // rfind with position 0 can match only at the start, so this is a "begins with" test. The
    // plan's ids are left out of the comparison because the engine chooses them.
    EXPECT_EQ(plan.rfind(u"explain query plan select * from t where a = 1; 执行成功。\r\n"
                         u"id parent notused detail \r\n",
                         0),
              0u)
        << ToUtf8(plan);
    // Only the part of the plan line that names the full scan is looked for; t has no index, so
    // the condition on a cannot avoid it.
    EXPECT_NE(plan.find(u"SCAN t"), std::u16string::npos) << ToUtf8(plan);
    // A failure while its rows are read keeps what was read, as for a SELECT.
    const char16_t* overflow = u"with v(x) as (values(1), (-9223372036854775808)) select abs(x) from v";
    // The success line goes out with the first row, before the second one fails, so the statement
    // appears twice: once as a success with its header and the row 1, and once with the failure.
    // The two forms differ in spacing: the success text has a space after the ';', the failure
    // text has none there but one before its line end.
    EXPECT_EQ(RunScriptText(db, overflow), std::u16string(overflow) + u"; 执行成功。\r\nabs(x) \r\n1 \r\n" +
                                           overflow + u";执行失败。原因：integer overflow \r\n");
}

// Records what the runner hands on, piece by piece, and what the database
// held at each piece (so that a piece is known to come before the next
// statement runs).
template <class Char>
class Pieces : public BasicScriptOutput<Char> {
public:
    // Keeps a reference, so the database must outlive this object. Reopening the same database
    // object after construction is fine, and one test below does so.
    explicit Pieces(CppSQLite3DB& db) : m_db(db) {}
    // Called by the runner in the middle of a run, possibly while a query is still giving rows.
    void write(std::basic_string_view<Char> text) override
    {
        // Builds a string of its own from the view, so the record doesn't depend on the runner's
        // buffer after the call.
        pieces.emplace_back(text);
        // Counts on the connection that runs the script, so it also sees changes not yet
        // committed. Every test that uses this class therefore needs a table t, even if its script
        // never mentions one.
        rowsThen.push_back(m_db.execScalar(u"select count(*) from t"));
    }
    // Puts the pieces together in the order they came, for tests that care about the text and not
    // about where it was cut.
    std::basic_string<Char> joined() const
    {
        std::basic_string<Char> all;
        for (const auto& piece : pieces)
            all += piece;
        return all;
    }
    // Runs parallel to rowsThen: entry i of both comes from the same write.
    std::vector<std::basic_string<Char>> pieces;
    std::vector<int> rowsThen;

private:
    CppSQLite3DB& m_db;
};

TEST_F(RunScriptTest, EachStatementIsHandedOnBeforeTheNextRuns)
{
    // The third statement fails on purpose, to show that a failure too is handed on at once and
    // that the fourth still runs.
    Pieces<char16_t> out(db);
    RunScript(db, u"select count(*) from t; insert into t values(3, 'z'); insert into nosuch values(1);"
                  u"insert into t values(4, 'w')", out);
    EXPECT_EQ(out.pieces, (std::vector<std::u16string>{
                              u"select count(*) from t; 执行成功。\r\ncount(*) \r\n2 \r\n",
                              u"insert into t values(3, 'z'); 执行成功。\r\n",
                              u"insert into nosuch values(1);执行失败。原因：no such table: nosuch \r\n",
                              u"insert into t values(4, 'w'); 执行成功。\r\n"}));
    // The query reports while t has 2 rows, the insert makes it 3, the failed insert leaves it at
    // 3 and the last makes it 4. A report held back until the end would read 4 each time.
    EXPECT_EQ(out.rowsThen, (std::vector<int>{2, 3, 3, 4}));
}

TEST_F(RunScriptTest, ALargeResultIsHandedOnInBoundedPiecesAndTheTextIsTheSame)
{
    // The recursion adds rows while n is below 20000, so it ends with n = 20000 and gives exactly
    // 20000 rows. The non-ASCII prefix makes character and byte counts differ.
    db.execDML(u"create table big(n, s); with recursive r(n) as (select 1 union all "
               u"select n + 1 from r where n < 20000) insert into big select n, '行' || n from r;");
    // The short queries on both sides show that splitting the large result neither loses nor
    // reorders the text around it.
    const std::u16string script = u"select 1; select n, s from big order by n; select 2";
    const std::u16string whole = RunScriptText(db, script);
    Pieces<char16_t> out(db);
    // The script only reads, so a second run on the same database must give the same text as the
    // first.
    RunScript(db, script, out);
    EXPECT_EQ(out.joined(), whole);
    // Three statements could account for three pieces, so more than five means that the large
    // result itself was split.
    EXPECT_GT(out.pieces.size(), 5u);
    // A row with a five-digit n takes 15 characters: the number, a space, the prefix and number, a
    // space, CR LF. All the rows together come to about 278,000, so pieces under 40,000 need at
    // least seven of them.
    for (const std::u16string& piece : out.pieces)
        EXPECT_LT(piece.size(), 40000u);
}

// The UTF-8 run (script, statements, values as the engine keeps them) gives
// the same text.
TEST_F(RunScriptTest, TheUtf8ReportIsTheSameText)
{
    // Some scripts delete rows, create triggers or insert, so both runs of a script must start
    // from the same data. The values of v cover wide characters, one outside the BMP, the smallest
    // integer, a blob, a null and floating-point numbers.
    const auto fresh = [this] {
        SetUp();
        db.execDML(u"create table v(a, b, c); insert into v values('中文 ；', 1.5, null), "
                   u"(-9223372036854775808, x'41', 'a\U0001F600b'), (1e300, '', 0.1);");
    };
    // The UTF-8 run takes a statement's end from the engine's compile where
    // the engine reads the text as the splitter does: around empty
    // statements, comments before a ';', the text's end and a NUL too.
    const std::u16string nul(u"select 1;\0select 2;", 19);
    // No expected text is written here: the UTF-16 run is the reference for the UTF-8 one. The
    // test proves only that the two agree; the wording itself is fixed by the other tests.
    for (const std::u16string& script : std::vector<std::u16string>{
             u"select * from v; select 名 from v; select a as 名称, b, c from v", u"select 1",
             u"selectx 1", u"delete from v where a = 1; select count(*) from v",
             u"-- 注\r\nvalues('中', 1); pragma table_info(v); insert into v values('乙', 2, 3) returning a",
             u"\u3000 Select 1 \u00A0;\r\n-- 注\r\nselect 2 ;\u3000\u2029",
             u"create trigger tr after delete on v begin select 1; end; delete from v;"
             u"insert into v values('x;y', 1, 2) -- 备注;\r\n; select 'open",
             u"; ;select 1;;  -- 注;\r\n; /* 注 */ ; select 2 ;",
             u"/* 注 */ select 1; -- 注\r\nselect 2;",
             u"select 1;", u"select 1 -- 尾;", u"select 1; /* 尾;",
             u"create table w(x); insert into w values(1); select x from w; drop table w;",
             u"select 1; select x from nosuch; select 2;\r\n", nul, nul + u"\r\n"}) {
        SCOPED_TRACE(ToUtf8(script));
        fresh();
        const std::u16string whole = RunScriptText(db, script);
        // Undoes the first run. Without it a trigger made there would already exist, and deleted
        // rows would be missing from the second report.
        fresh();
        Pieces<char> out(db);
        RunScript(db, ToUtf8(script), out);
        EXPECT_EQ(out.joined(), ToUtf8(whole));
    }
}

// The cast makes text out of bytes the engine does not check, so bad UTF-8 reaches the report from
// a value and not from the script.
TEST(RunScriptUtf8, BytesThatAreNotUtf8BecomeReplacementCharacters)
{
    CppSQLite3DB db;
    db.open(u"");
    // The script never reads t; it is there because Pieces counts its rows at every write.
    db.execDML(u"create table t(a);");
    Pieces<char> out(db);
    // 41 is A and 42 is B. The byte ff can't occur in UTF-8, and c3 opens a two-byte character
    // that the end cuts short, so each of them turns into one U+FFFD.
    RunScript(db, "select cast(x'41ff42c3' as text) as v", out);
    EXPECT_EQ(out.joined(), u8"select cast(x'41ff42c3' as text) as v; 执行成功。\r\nv \r\n"
                            u8"A\uFFFDB\uFFFD \r\n");
}

TEST_F(RunScriptTest, AFailureIsReportedAndTheRunGoesOn)
{
    // The final count of 3 shows two things: the statement after the failure ran, and the insert
    // before it was kept.
    EXPECT_EQ(RunScriptText(db, u"insert into t values(3, 'y');\r\n"
                            u"insert into nosuch values(1);\r\n"
                            u"select count(*) from t"),
              u"insert into t values(3, 'y'); 执行成功。\r\n"
              u"insert into nosuch values(1);执行失败。原因：no such table: nosuch \r\n"
              u"select count(*) from t; 执行成功。\r\ncount(*) \r\n3 \r\n");
}

TEST_F(RunScriptTest, AWordThatOnlyBeginsWithSelectFailsAsTheEngineSaysWithNoSuccessLine)
{
    // The engine refuses this text when it compiles it, before there is any row, so the failure
    // line stands alone. A query that fails while its rows are read has a success line first.
    EXPECT_EQ(RunScriptText(db, u"selectx 1"),
              u"selectx 1;执行失败。原因：near \"selectx\": syntax error \r\n");
}

TEST_F(RunScriptTest, ASemicolonInsideACommentStringNameOrTriggerDoesNotEndTheStatement)
{
    // The report shows where the statements were cut, and the count shows what they did to the
    // data. In the first case a cut at the ';' in the comment would run "delete from t" without
    // its where and leave 0 rows instead of 1.
    struct Case {
        const char* what;
        const char16_t* script;
        const char16_t* report;
        const char16_t* check;  // a count that shows what ran
        // For the trigger it is 2: inserting (7, null) sets that row's b to 'new', and the trigger
        // adds (0, 'log'). The inner insert does not fire the trigger again, since SQLite leaves
        // recursive triggers off by default.
        int count;
    } cases[] = {
        {"line comment", u"delete from t -- 删除旧数据; 只删一行\r\nwhere a=1;",
         u"delete from t -- 删除旧数据; 只删一行\r\nwhere a=1; 执行成功。\r\n",
         u"select count(*) from t", 1},
        {"string", u"insert into t values(9, '备注; delete from t; 结束')",
         u"insert into t values(9, '备注; delete from t; 结束'); 执行成功。\r\n",
         u"select count(*) from t where b = '备注; delete from t; 结束'", 1},
        {"quoted names", u"create table \"x;y\"([a;b], `c;d`); select [a;b], `c;d` from \"x;y\";",
         u"create table \"x;y\"([a;b], `c;d`); 执行成功。\r\n"
         u"select [a;b], `c;d` from \"x;y\"; 执行成功。\r\n",
         u"select count(*) from \"x;y\"", 0},
        {"block comment over lines", u"update t /* a;\r\nb; */ set b = 'c' where a = 1;",
         u"update t /* a;\r\nb; */ set b = 'c' where a = 1; 执行成功。\r\n",
         u"select count(*) from t where b = 'c'", 1},
        {"trigger",
         u"create trigger tr after insert on t begin\r\n"
         u"  update t set b = 'new' where a = new.a;\r\n  insert into t values(0, 'log');\r\nend;\r\n"
         u"insert into t values(7, null);",
         u"create trigger tr after insert on t begin\r\n"
         u"  update t set b = 'new' where a = new.a;\r\n  insert into t values(0, 'log');\r\nend; 执行成功。\r\n"
         u"insert into t values(7, null); 执行成功。\r\n",
         u"select count(*) from t where b in ('new', 'log')", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away the trigger and the changed rows of the case before, which would alter this
        // one's count.
        SetUp();
        EXPECT_EQ(RunScriptText(db, c.script), c.report);
        EXPECT_EQ(db.execScalar(c.check), c.count);
    }
}

TEST_F(RunScriptTest, TextLeftIncompleteAtTheEndRunsAsItStands)
{
    // The ';' is added only where it completes the statement; text that
    // stays unfinished goes to the engine as it is, and its message says why.
    const struct {
        const char16_t* script;
        const char16_t* report;
    } cases[] = {
        {u"select 1; insert into t values(9, 'a;b",
         u"select 1; 执行成功。\r\n1 \r\n1 \r\n"
         u"insert into t values(9, 'a;b执行失败。原因：unrecognized token: \"'a;b\" \r\n"},
        {u"create trigger tr after insert on t begin\r\n  delete from t;\r\n",
         u"create trigger tr after insert on t begin\r\n  delete from t;执行失败。原因：incomplete input \r\n"},
        {u"create trigger tr after insert on t begin delete from t; end",
         u"create trigger tr after insert on t begin delete from t; end; 执行成功。\r\n"},
        {u"update t set a=1 /* done */", u"update t set a=1 /* done */; 执行成功。\r\n"},
        // A last line comment keeps the ';' it always had: a line end would
        // let it complete, and the engine runs the text the same either way.
        {u"update t set a=1 -- done", u"update t set a=1 -- done; 执行成功。\r\n"},
        {u"select 1;\r\n-- 结束\r\n", u"select 1; 执行成功。\r\n1 \r\n1 \r\n-- 结束; 执行成功。\r\n"},
        {u"select [a;b", u"select [a;b执行失败。原因：unrecognized token: \"[a;b\" \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        SetUp();
        EXPECT_EQ(RunScriptText(db, c.script), c.report);
        Pieces<char> out(db);
        // The UTF-8 run needs its own fresh database, as the UTF-16 run may have created the
        // trigger tr already. The output object was made earlier but only refers to db, so it sees
        // the new one.
        SetUp();
        RunScript(db, ToUtf8(c.script), out);
        EXPECT_EQ(out.joined(), ToUtf8(c.report));
    }
    // SetUp ran before every run, so this count speaks only for the last case: its unfinished
    // select left both rows of t alone.
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 2);
}

TEST_F(RunScriptTest, OnlyTheEnginesBlanksAreTrimmed)
{
    // U+3000, NBSP and the like are name characters to the engine: trimmed
    // away, they would turn a refused statement into one that runs.
    db.execDML(u"create table 客户(a);");
    // The first two scripts name a table that differs from the real one only by a trailing wide or
    // no-break space. The last has only blanks that the engine skips too, and those vanish from
    // the report.
    const struct {
        const char16_t* script;
        const char16_t* report;
    } cases[] = {
        {u"drop table 客户\u3000;", u"drop table 客户\u3000;执行失败。原因：no such table: 客户\u3000 \r\n"},
        {u"drop table 客户\u00A0", u"drop table 客户\u00A0;执行失败。原因：no such table: 客户\u00A0 \r\n"},
        {u"\u3000select 1;", u"\u3000select 1;执行失败。原因：near \"\u3000select\": syntax error \r\n"},
        {u" \t\r\n\fselect 2 \t\r\n\f;", u"select 2; 执行成功。\r\n2 \r\n2 \r\n"},
    };
    // There is no reset between the runs, and none is needed while the drops fail as expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        EXPECT_EQ(RunScriptText(db, c.script), c.report);
        Pieces<char> out(db);
        RunScript(db, ToUtf8(c.script), out);
        EXPECT_EQ(out.joined(), ToUtf8(c.report));
    }
    // The table is still there after both forms of each drop. Had either form trimmed the odd
    // space, the drop would have succeeded and the count would be 0.
    EXPECT_EQ(db.execScalar(u"select count(*) from sqlite_master where name = '客户'"), 1);
}

TEST_F(RunScriptTest, RowsReadBeforeAFailureStay)
{
    // abs() of the smallest integer overflows when the second row is read.
    db.execDML(u"create table n(v); insert into n values(1); "
               u"insert into n values(-9223372036854775808);");
    // Ordering by rowid makes the good row come first, so that there is a row to keep when the
    // next one fails.
    EXPECT_EQ(RunScriptText(db, u"select abs(v) from n order by rowid"),
              u"select abs(v) from n order by rowid; 执行成功。\r\nabs(v) \r\n1 \r\n"
              u"select abs(v) from n order by rowid;执行失败。原因：integer overflow \r\n");
}

TEST_F(RunScriptTest, TheScriptsOwnTransactionsRunLikeAnyStatement)
{
    // If the runner opened a transaction of its own around the script, this begin would fail,
    // since SQLite doesn't nest them.
    RunScriptText(db, u"begin; insert into t values(5, 'z'); rollback;");
    EXPECT_EQ(db.execScalar(u"select count(*) from t where a = 5"), 0);
    // The same insert with commit, to show that the 0 above came from the rollback and not from an
    // insert that never ran.
    RunScriptText(db, u"begin; insert into t values(5, 'z'); commit;");
    EXPECT_EQ(db.execScalar(u"select count(*) from t where a = 5"), 1);
}

TEST(RunScript, WithoutADatabaseEveryStatementFails)
{
    // Never opened. The failure is reported for each statement separately, so the run goes through
    // the whole script here as well.
    CppSQLite3DB closed;
    EXPECT_EQ(RunScriptText(closed, u"select 1; delete from t"),
              u"select 1;执行失败。原因：没有打开的数据库 \r\n"
              u"delete from t;执行失败。原因：没有打开的数据库 \r\n");
}

// Asks for the stop as statement `stopAt` starts, as a user's Escape or
// Ctrl+C may come at any moment while it runs.
template <class Char>
class StoppingOutput : public BasicScriptOutput<Char> {
public:
    // Statements are numbered from 1 and empty ones don't count, so a stopAt of 0 matches none and
    // never asks for a stop.
    StoppingOutput(CppSQLite3DB& db, size_t stopAt) : m_db(db), m_stopAt(stopAt) {}
    // The parameter hides the member of the same name, hence this->.
    void write(std::basic_string_view<Char> text) override { this->text += text; }
    // The request is made before the statement runs, which makes the moment repeatable. A short
    // insert still completes, while an endless query fails with the engine's "interrupted".
    void startingStatement(size_t number) override
    {
        if (number == m_stopAt)
            m_db.interrupt();
    }
    std::basic_string<Char> text;

private:
    CppSQLite3DB& m_db;
    size_t m_stopAt;
};

// Runs for many seconds unless the stop ends it.
#define ENDLESS u"with recursive c(x) as (select 1 union all select x + 1 from c where x < 5e6) "

TEST_F(RunScriptTest, AStopEndsTheRunAfterTheCurrentStatementAndSaysHowManyDidNotRun)
{
    // In the first case the stop comes with statement 2. That insert completes, and the insert and
    // the select after it are reported as 2 not run; the empty statement between them isn't
    // counted. Two rows from SetUp and two inserted leave 4.
    const struct Case {
        const char* what;
        const char16_t* script;
        size_t stopAt;
        // Null where the report can't be known in full, because the number of rows read before the
        // interrupt varies.
        const char16_t* report;
        int rows;  // in t afterwards
    } cases[] = {
        {"a short statement runs to its end", u"insert into t values(3, 'c'); insert into t values(4, 'd');\r\n"
                                              u"insert into t values(5, 'e');; select count(*) from t",
         2,
         u"insert into t values(3, 'c'); 执行成功。\r\ninsert into t values(4, 'd'); 执行成功。\r\n"
         u"已停止执行：还有 2 条语句未执行。\r\n",
         4},
        {"a running statement is interrupted with the engine's message",
         u"insert into t values(3, 'c'); " ENDLESS u"select count(*) from c; insert into t values(4, 'd')", 2,
         u"insert into t values(3, 'c'); 执行成功。\r\n" ENDLESS
         u"select count(*) from c;执行失败。原因：interrupted \r\n已停止执行：还有 1 条语句未执行。\r\n",
         3},
        {"a query interrupted while it reads rows", u"select a from t order by a; " ENDLESS u"select x from c", 2,
         nullptr, 2},
        {"the script's open transaction is rolled back",
         u"begin; insert into t values(3, 'c'); insert into t values(4, 'd'); commit; insert into t values(5, 'e')",
         3,
         u"begin; 执行成功。\r\ninsert into t values(3, 'c'); 执行成功。\r\n"
         u"insert into t values(4, 'd'); 执行成功。\r\n"
         u"已停止执行：还有 2 条语句未执行；未提交的事务已回滚。\r\n",
         2},
        {"an interrupted change undoes the script's transaction",
         u"begin; insert into t values(3, 'c'); " ENDLESS u"insert into t select x, x from c; commit", 3,
         u"begin; 执行成功。\r\ninsert into t values(3, 'c'); 执行成功。\r\n" ENDLESS
         u"insert into t select x, x from c;执行失败。原因：interrupted \r\n"
         u"已停止执行：还有 1 条语句未执行；未提交的事务已回滚。\r\n",
         2},
        {"after the script's commit nothing is undone",
         u"begin; insert into t values(3, 'c'); commit; insert into t values(4, 'd')", 3,
         u"begin; 执行成功。\r\ninsert into t values(3, 'c'); 执行成功。\r\ncommit; 执行成功。\r\n"
         u"已停止执行：还有 1 条语句未执行。\r\n",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each form of the text gets its own database and output object, and both reports are
        // compared as UTF-8.
        for (bool utf8 : {false, true}) {
            SetUp();
            std::string report;
            bool stopped;
            if (utf8) {
                StoppingOutput<char> out(db, c.stopAt);
                stopped = RunScript(db, ToUtf8(c.script), out);
                report = out.text;
            } else {
                StoppingOutput<char16_t> out(db, c.stopAt);
                stopped = RunScript(db, std::u16string_view(c.script), out);
                report = ToUtf8(out.text);
            }
            // True even in the case that has 0 statements left: there the last statement was
            // itself cut short, so the run did not finish.
            EXPECT_TRUE(stopped);
            if (c.report) {
                EXPECT_EQ(report, ToUtf8(c.report)) << (utf8 ? "UTF-8" : "UTF-16");
            } else {  // the endless query's rows, if any came before the interrupt
                // Only the two ends of the report are fixed. This one stops right after the
                // statement's ';', which is the same whether a success line with rows or the
                // failure line follows.
                const std::string start = "select a from t order by a; 执行成功。\r\na \r\n1 \r\n2 \r\n" +
                                          ToUtf8(ENDLESS u"select x from c;");
                const std::string end = ToUtf8(ENDLESS u"select x from c;执行失败。原因：interrupted \r\n"
                                                       u"已停止执行：还有 0 条语句未执行。\r\n");
                EXPECT_EQ(report.substr(0, start.size()), start);
                // Must end the test if it fails: the subtraction below is unsigned and would wrap
                // round on a shorter report, and substr would throw.
                ASSERT_GE(report.size(), end.size());
                EXPECT_EQ(report.substr(report.size() - end.size()), end);
            }
            // Holds for all the cases: a stopped run leaves no transaction open, whether the
            // script committed it, the runner rolled it back or there was none.
            EXPECT_FALSE(db.inTransaction());
            // Withdraws the request before the database is used again, so that it can't reach the
            // count or the next SetUp.
            db.clearInterrupt();
            EXPECT_EQ(db.execScalar(u"select count(*) from t"), c.rows);
        }
    }
}

// A stop that comes once the last statement has started and which it does
// not notice (a short insert) is a stop of nothing: every statement ran, the
// script's open transaction stays as it left it.
TEST_F(RunScriptTest, AStopAfterTheLastStatementRanSaysNothing)
{
    // The stop is asked for as statement 3, the last, starts. The begin before it leaves a
    // transaction open, which would be rolled back if this counted as a stopped run.
    const char16_t* script = u"insert into t values(3, 'c'); begin; insert into t values(4, 'd')";
    const std::string ran = "insert into t values(3, 'c'); 执行成功。\r\nbegin; 执行成功。\r\n"
                            "insert into t values(4, 'd'); 执行成功。\r\n";
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "UTF-16");
        SetUp();
        std::string report;
        bool stopped;
        if (utf8) {
            StoppingOutput<char> out(db, 3);
            stopped = RunScript(db, ToUtf8(script), out);
            report = out.text;
        } else {
            StoppingOutput<char16_t> out(db, 3);
            stopped = RunScript(db, std::u16string_view(script), out);
            report = ToUtf8(out.text);
        }
        // The return value tells whether the run was cut short, not whether a stop was asked for.
        EXPECT_FALSE(stopped);
        EXPECT_EQ(report, ran);
        EXPECT_TRUE(db.inTransaction());
        db.clearInterrupt();
        // Ends the transaction the script left open, so that the next round doesn't start inside
        // it.
        db.execDML(u"rollback");
    }
}

TEST_F(RunScriptTest, WithoutAStopTheRunIsNotStoppedAndAClearedStopIsForgotten)
{
    // Statement numbers begin at 1, so with 0 this output only collects text.
    StoppingOutput<char16_t> never(db, 0);
    EXPECT_FALSE(RunScript(db, u"select 1; select 2", never));
    // A request made and withdrawn with no run in between must leave no trace in the next run.
    db.interrupt();
    db.clearInterrupt();
    EXPECT_EQ(RunScriptText(db, u"select 1"), u"select 1; 执行成功。\r\n1 \r\n1 \r\n");
}

TEST_F(RunScriptTest, AStopBeforeTheRunRunsNothing)
{
    db.interrupt();
    // The empty statement between the two semicolons isn't counted, so 2 are left and not 3.
    EXPECT_EQ(ToUtf8(RunScriptText(db, u"insert into t values(3, 'c'); ; select 1")),
              "已停止执行：还有 2 条语句未执行。\r\n");
    db.clearInterrupt();
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 2);
}

// Counts the failures it is told of, and ends the run at the first one
// when asked to (the command line's --bail), in both forms of the text.
template <class Char>
class BailingOutput : public BasicScriptOutput<Char> {
public:
    // With true the run ends at the first failure; with false failures are only counted.
    explicit BailingOutput(bool bail) : m_bBail(bail) {}
    void write(std::basic_string_view<Char> text) override { this->text += text; }
    // Asked once for each failed statement. Returning false makes the runner stop there and add
    // its closing line; the failure is counted either way.
    bool goOnAfterFailure() override
    {
        ++failed;
        return !m_bBail;
    }
    std::basic_string<Char> text;
    int failed = 0;

private:
    bool m_bBail;
};

TEST_F(RunScriptTest, TheOutputHearsOfEachFailureAndMayEndTheRunThere)
{
    // Seven statements, of which the second and the fifth fail, one outside and one inside the
    // script's own transaction.
    const std::u16string script =
        u"insert into t values(3, 'c'); insert into nosuch values(1); begin; insert into t values(4, 'd');"
        u" insert into nosuch values(2); commit; insert into t values(5, 'e');";
    const std::u16string start =
        u"insert into t values(3, 'c'); 执行成功。\r\n"
        u"insert into nosuch values(1);执行失败。原因：no such table: nosuch \r\n";

    BailingOutput<char16_t> goOn(false);
    // False although two statements failed: the return value speaks of a run that was cut short,
    // not of errors.
    EXPECT_FALSE(RunScript(db, script, goOn));
    EXPECT_EQ(goOn.failed, 2);
    EXPECT_EQ(goOn.text, start + u"begin; 执行成功。\r\ninsert into t values(4, 'd'); 执行成功。\r\n"
                                 u"insert into nosuch values(2);执行失败。原因：no such table: nosuch \r\n"
                                 u"commit; 执行成功。\r\ninsert into t values(5, 'e'); 执行成功。\r\n");
    // Rows 3, 4 and 5 join the two from SetUp. The failure inside the transaction did not undo row
    // 4, and the script's commit kept it.
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 5);

    // Back to the two starting rows, so that the next run can be counted from there.
    db.execDML(u"delete from t where a > 2;");
    BailingOutput<char16_t> first(true);
    EXPECT_TRUE(RunScript(db, script, first));
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.text, start + u"已停止执行：还有 5 条语句未执行。\r\n");
    // Only the first insert ran, and it stays: outside a transaction, ending the run undoes
    // nothing.
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 3);

    // Inside the script's own transaction: it is undone, and the line says so.
    BailingOutput<char> inside(true);
    // Starts at the script's third statement, which leaves five. The third of those fails, so the
    // commit and the last insert are the 2 not run.
    EXPECT_TRUE(RunScript(db, ToUtf8(script.substr(script.find(u"begin;"))), inside));
    EXPECT_EQ(inside.text, "begin; 执行成功。\r\ninsert into t values(4, 'd'); 执行成功。\r\n"
                           "insert into nosuch values(2);执行失败。原因：no such table: nosuch \r\n"
                           "已停止执行：还有 2 条语句未执行；未提交的事务已回滚。\r\n");
    EXPECT_FALSE(db.inTransaction());
    // Still 3, the count from the run before: row 4 was inserted and then undone with its
    // transaction.
    EXPECT_EQ(db.execScalar(u"select count(*) from t"), 3);
}

TEST_F(RunScriptTest, ATransactionTheScriptLeftOpenIsRolledBackAfterTheRun)
{
    // With nothing open the call changes nothing and says so by returning false, so a caller can
    // use it after any run.
    EXPECT_FALSE(RollBackOpenTransaction(db));
    RunScriptText(db, u"begin; insert into t values(5, 'z');");
    // A run that reaches its end leaves the script's transaction as it is; ending it is the
    // caller's job.
    EXPECT_TRUE(db.inTransaction());
    EXPECT_TRUE(RollBackOpenTransaction(db));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.execScalar(u"select count(*) from t where a = 5"), 0);
}

}  // namespace
