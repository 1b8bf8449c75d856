/*
 * Checks the comparison of two SQLite databases by building both from the same statements,
 * changing one of them, and looking at what DiffAccountSets reports. The direction is fixed
 * throughout: the changed database is the set, so a row that only it has counts as added, and one
 * that only the other has counts as removed. The parameterized cases test the counts and the
 * schema text, then run the generated statements on the other database and expect it to equal the
 * set. Except on Windows, the sqldiff tool gives a second opinion on the same files. Two separate
 * tests cover a file compared with itself and a table with a trigger.
 */
#include "AccountSetDiff.h"
#include "CppSQLite3U.h"
#include "TempDir.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One pair: both sides start from `both`; the set then runs `change`.
struct DiffCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* both;
    const char* change;
    // "table added removed changed" per table with differing rows, by name.
    const char* rows;
    // Compared only with the beginning of the text, so an empty string here checks nothing about
    // the schema.
    const char* schema;  // DescribeDiff's schema lines
    bool asSqldiff = true;  // false: a key with a NULL, which sqldiff matches with no row
};

// Rows without a declared key are matched by rowid: in RowidWithoutKey, rowid 2 changes, 1 goes
// and the insert gets 4, so the counts are 1 1 1 although the new row equals the deleted one.
// Values differ by type as well as by bytes: x'61' and 'a' are a change, and so are '' and x''. In
// Reals, three of four rows count, because 1 and 1.0 are equal.
const DiffCase kCases[] = {
    {"IntegerPrimaryKey",
     "create table t(id integer primary key, a, b); insert into t values(1,'x',1),(2,'y',2),(3,'z',3);",
     "update t set a='w' where id=2; delete from t where id=3; insert into t values(4,'v',4);",
     "t 1 1 1\n", ""},
    {"RowidWithoutKey",
     "create table t(a, b); insert into t values('x',1),('x',1),('y',2);",
     "update t set b=5 where rowid=2; delete from t where rowid=1; insert into t values('x',1);",
     "t 1 1 1\n", ""},
    {"WithoutRowidTwoColumnKey",
     "create table t(k1 text, k2 int, v, primary key(k1, k2)) without rowid;"
     " insert into t values('a',1,1),('a',2,2),('b',1,3);",
     "update t set v=9 where k1='a' and k2=2; delete from t where k1='b'; insert into t values('a',0,0);",
     "t 1 1 1\n", ""},
    {"TextKeyOfARowidTableAndItsNulls",
     "create table t(k text primary key, v); insert into t values('a',1),('b',2),(NULL,3);",
     "update t set v=4 where k='b'; insert into t values('c',5);",
     "t 1 0 1\n", "", false},
    {"Nulls",
     "create table t(id integer primary key, v); insert into t values(1,NULL),(2,1),(3,NULL);",
     "update t set v=1 where id=1; update t set v=NULL where id=2;", "t 0 0 2\n", ""},
    {"Reals",
     "create table t(id integer primary key, v); insert into t values(1,0.1),(2,1),(3,2.5),(4,1e300);",
     "update t set v=0.1+1e-17*3 where id=1; update t set v=1.0 where id=2; update t set v=2.5000000000000004"
     " where id=3; update t set v=-v where id=4;",
     "t 0 0 3\n", ""},  // 1 and 1.0 are the same number
    {"Blobs",
     "create table t(id integer primary key, v); insert into t values(1,x'00'),(2,x'61'),(3,x'0001'),(4,'');",
     "update t set v=x'0000' where id=1; update t set v='a' where id=2; update t set v=x'' where id=4;",
     "t 0 0 3\n", ""},
    {"DroppedTable",
     "create table t(a); insert into t values(1),(2); create table u(a); insert into u values(1);",
     "drop table t;", "t 0 2 0\n", "删除表：t\n"},
    {"NewIndex",
     "create table t(id integer primary key, a); insert into t values(1,2);",
     "create index ta on t(a);", "", "新增索引：ta\n"},
    {"NewTableChangedViewAndTrigger",
     "create table t(a); create view v as select a from t; create table log(x);"
     " create trigger tr after insert on t begin insert into log values(new.a); end;",
     "create table n(a); insert into n values(1); drop view v; create view v as select a, 1 from t;"
     " drop trigger tr; create trigger tr after delete on t begin insert into log values(old.a); end;",
     "n 1 0 0\n", "新增表：n\n更改触发器：tr\n更改视图：v\n"},
};

std::string RowCounts(const AccountSetDiff& diff)
{
    std::string s;
    for (const TableRowDifference& t : diff.rows)
        s += ToUtf8(t.table) + " " + std::to_string(t.added) + " " + std::to_string(t.removed) + " " +
             std::to_string(t.changed) + "\n";
    return s;
}

class DiffTest : public ::testing::TestWithParam<DiffCase> {
protected:
    void SetUp() override
    {
        for (const std::filesystem::path& file : {setFile, otherFile}) {
            // A file of zero length is a valid empty database to SQLite.
            WriteBytes(file, "");
            // Lives for one pass only, so this connection is gone before `set` and `other` open
            // the files.
            CppSQLite3DB db;
            db.open(file.u16string().c_str());
            db.execDMLUtf8(GetParam().both);
        }
        set.open(setFile.u16string().c_str());
        // Only the set gets the change; the other side keeps the starting state and thus plays the
        // older version.
        set.execDMLUtf8(GetParam().change);
        other.open(otherFile.u16string().c_str());
    }

    // Declared first because the paths are made from it. Members are destroyed in reverse order,
    // so both databases go before the directory does.
    TempDir dir;
    std::filesystem::path setFile = dir.file("set.db"), otherFile = dir.file("other.db");
    CppSQLite3DB set, other;
};

#ifndef _WIN32
// What Debian's sqldiff says, matching rows by the tables' primary keys.
std::string Sqldiff(const std::string& options, const std::filesystem::path& from, const std::filesystem::path& to)
{
    // The output describes how to turn `from` into `to`, so callers pass the other file first and
    // the set second to get the same direction as DiffAccountSets. The quotes keep the shell from
    // splitting the paths.
    const std::string command = "sqldiff --primarykey " + options + " '" + from.string() + "' '" + to.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "(sqldiff did not start)";
    std::string text;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        text.append(chunk, n);
    // pclose waits for the tool and returns its status. On failure the marker goes in front of the
    // output, so the comparison fails with the reason in view instead of passing on empty text.
    return pclose(pipe) == 0 ? text : "(sqldiff failed: is sqlite3-tools installed?)" + text;
}

// sqldiff's "t: C changes, I inserts, D deletes, U unchanged" as our
// "t I D C" for the tables with differences; a table on one side only,
// which sqldiff names without counting, has all its rows.
std::string SqldiffRowCounts(const std::string& summary, CppSQLite3DB& set, CppSQLite3DB& other)
{
    const auto rows = [](CppSQLite3DB& db, const std::string& table) {
        return std::to_string(db.execQueryUtf8("select count(*) from \"" + table + "\"").storedValue(0).integer);
    };
    std::string s;
    size_t at = 0;
    for (size_t end; (end = summary.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = summary.substr(at, end - at);
        char table[256];
        long long changed, inserted, deleted, same;
        // The width 255 leaves room for the terminator. Just a full line of counts converts all
        // five fields; a line about a table on one side stops after the name and goes to the next
        // branch.
        if (std::sscanf(line.c_str(), "%255[^:]: %lld changes, %lld inserts, %lld deletes, %lld unchanged", table,
                        &changed, &inserted, &deleted, &same) == 5) {
            // Tables without differences are left out, as they are in the diff's own rows.
            if (changed + inserted + deleted > 0)
                s += std::string(table) + " " + std::to_string(inserted) + " " + std::to_string(deleted) + " " +
                     std::to_string(changed) + "\n";
        } else if (const size_t colon = line.find(": missing from "); colon != std::string::npos) {
            const std::string name = line.substr(0, colon);
            // The second file is the set, so a table absent there was dropped and its rows count
            // as removed: in DroppedTable, t with two rows gives "t 0 2 0". Otherwise the table is
            // new and its rows count as added.
            s += line.find("second") != std::string::npos ? name + " 0 " + rows(other, name) + " 0\n"
                                                          : name + " " + rows(set, name) + " 0 0\n";
        }
    }
    return s;
}
#endif

TEST_P(DiffTest, CountsRowsByKeyAndListsTheSchemasChanges)
{
    const AccountSetDiff diff = DiffAccountSets(set, other);
    EXPECT_EQ(RowCounts(diff), GetParam().rows);
    const std::string text = ToUtf8(DescribeDiff(diff));
    EXPECT_EQ(text.substr(0, std::string(GetParam().schema).size()), GetParam().schema) << text;
    // The two ways to say "no differences" have to agree in both directions: none() is true
    // exactly when the text is this sentence.
    EXPECT_EQ(diff.none(), text == "没有差异。\n");
}

#ifndef _WIN32
TEST_P(DiffTest, CountsAgreeWithSqldiff)
{
    if (!GetParam().asSqldiff)
        GTEST_SKIP() << "sqldiff matches no row whose key has a NULL, not even in the same file";
    const std::string summary = Sqldiff("--summary", otherFile, setFile);
    EXPECT_EQ(RowCounts(DiffAccountSets(set, other)), SqldiffRowCounts(summary, set, other)) << summary;
}
#endif

// Every object's definition and every table's rows, sorted, with numbers
// as numbers (1 and 1.0 are the same to the diff).
std::string Contents(CppSQLite3DB& db)
{
    std::string s;
    std::vector<std::string> tables;
    // Ordering by name makes the result independent of the order of creation. Names beginning with
    // sqlite are SQLite's own, such as automatic indexes, and are left out.
    for (CppSQLite3Query q = db.execQueryUtf8("select name, type, sql from sqlite_schema where name not like "
                                              "'sqlite%' order by name");
         !q.eof(); q.nextRow()) {
        (s += q.storedValue(2).bytes) += "\n";
        if (q.storedValue(1).bytes == "table")
            tables.emplace_back(q.storedValue(0).bytes);
    }
    for (const std::string& table : tables) {
        std::string row;
        for (CppSQLite3Query q = db.execQueryUtf8("select name from pragma_table_info('" + table + "')"); !q.eof();
             q.nextRow()) {
            const std::string c = "\"" + std::string(q.storedValue(0).bytes) + "\"";
            // Builds one SQL expression that renders a whole row as text, the columns joined with
            // commas. Numbers go through the same format, so 1 and 1.0 look alike, while quote()
            // keeps NULL, text and blobs apart.
            row += std::string(row.empty() ? "" : "||','||") + "case when typeof(" + c +
                   ") in ('integer','real') then printf('%.17g'," + c + ") else quote(" + c + ") end";
        }
        // Sorting by the rendered text compares rows by content; rowids do not show up here.
        for (CppSQLite3Query q = db.execQueryUtf8("select " + row + " from \"" + table + "\" order by 1");
             !q.eof(); q.nextRow())
            ((s += table) += ": ") += std::string(q.storedValue(0).bytes) + "\n";
    }
    return s;
}

TEST_P(DiffTest, TheStatementsTurnTheOtherSideIntoTheSet)
{
    std::string statements;
    // The callback receives the statements as the diff produces them; they are gathered and run
    // afterwards, so the other side does not change while it is being compared.
    DiffAccountSets(set, other, [&](std::string_view s) { (statements += s) += '\n'; });
    other.execDMLUtf8(statements);
    // Contents reads both databases without the diff's help. The diff's own verdict comes after
    // it, since on its own it would overlook the same mistake twice.
    EXPECT_EQ(Contents(other), Contents(set)) << statements;
    EXPECT_TRUE(DiffAccountSets(set, other).none()) << statements;
#ifndef _WIN32
    if (GetParam().asSqldiff) {
        // Without options sqldiff prints the SQL still needed, so empty output means that it finds
        // nothing left to change.
        EXPECT_EQ(Sqldiff("", otherFile, setFile), "") << statements;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Cases, DiffTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Diff, TheSameFileHasNoDifferences)
{
    TempDir dir;
    WriteBytes(dir.file("a.db"), "");
    CppSQLite3DB a, b;
    a.open(dir.file("a.db").u16string().c_str());
    // A rowid table's key may hold NULLs, repeated.
    a.execDML(u"create table t(a); insert into t values(1); create index i on t(a);"
              u"create table k(k text primary key, v); insert into k values(NULL, 1), ('a', 2), (NULL, 3);");
    // A second, read-only connection to the file that `a` still has open.
    b.openReadOnly(dir.file("a.db").u16string().c_str());
    const AccountSetDiff diff = DiffAccountSets(a, b);
    // In SQL, NULL = NULL is not true, so matching by k alone would report the two rows with a
    // NULL key as removed and added. They have to be paired with themselves.
    EXPECT_TRUE(diff.none());
    EXPECT_EQ(DescribeDiff(diff), u"没有差异。\n");
}

TEST(Diff, RowsChangedUnderATriggerAreNotTouchedByIt)
{
    // The other side's trigger would write its log on every statement.
    TempDir dir;
    WriteBytes(dir.file("a.db"), "");
    WriteBytes(dir.file("b.db"), "");
    CppSQLite3DB set, other;
    set.open(dir.file("a.db").u16string().c_str());
    other.open(dir.file("b.db").u16string().c_str());
    for (CppSQLite3DB* db : {&set, &other})
        db->execDML(u"create table t(a); create table log(x); insert into t values(1);"
                    u"create trigger tr after update on t begin insert into log values(new.a); end;");
    // The update fires the set's own trigger, so its log is emptied again. The two sides then
    // differ just in t, where a is 2 here and 1 on the other side.
    set.execDML(u"update t set a=2; delete from log;");
    std::string statements;
    DiffAccountSets(set, other, [&](std::string_view s) { (statements += s) += '\n'; });
    other.execDMLUtf8(statements);
    // If the statements had set off the other side's trigger, its log would hold a row that the
    // set lacks, and this comparison would find it.
    EXPECT_TRUE(DiffAccountSets(set, other).none()) << statements;
}

}  // namespace
