// What the account set holds and what the user typed cannot change which
// statements run: the engine starts only the verification's own statements,
// whatever the date texts hold, and only the pieces of a script between its
// ';' (the engine's record of started statements shows it).
#include "AccountVerifier.h"
#include "FaultSupport.h"
#include "ScriptRunner.h"
#include "StatementTrace.h"
#include "Utf8.h"

#include "ScriptRunText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

bool IsVerificationStatement(const std::string& text)
{
    const char* const own[] = {
        "BEGIN EXCLUSIVE;",
        "COMMIT;",
        "ROLLBACK;",
        "select 'SaleBills',d,quote(d),typeof(d) from (select distinct BillDate as d from ",
        "select Min(BillDate) as BillMinDate,Max(BillDate) as BillMaxDate from (select",
        "select Date('",
        "SELECT COUNT(*) FROM [AccountMonth]\t\t\t\tWHERE strftime('%Y-%m', [Month])= strftime(",
        "insert into [AccountMonth]([Month],[InAmount],[OutAmount],[Balance],[SettleAcctID],",
        "SELECT AccountMonthID,date(Month,'start of month') as StartDay,",
        "select sum(ifnull(InAmount,0)) as InAmount,sum(ifnull(OutAmount,0)) as OutAmount,",
        "Update AccountMonth set InAmount=",
        ("Update SettleAcct set CurAmount=(select ifnull(sum(Balance),0) from AccountMonth) "
         "where SettleAcctID=1;"),
        "select sum(Balance) as Total from AccountMonth;",
        "select StartDay, quote(AccountMonthID) from (select date(Month,'start of month') as ",
        "with MonthRange(FirstDay, NextDay) as materialized (select date(Month,",
    };
    for (const char* prefix : own)
        if (text.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(UntrustedDates, VerificationRunsOnlyItsOwnStatements)
{
    const char* const crafted[] = {
        "2010-02-01'); drop table SettleAcct; --",
        "2010-02-01'; delete from SaleBills; --",
        "2010-02-01' or 1=1 --",
        "2010-02-01 /* ",
        "2010-02-01 -- ",
        "2010-02-01;",
        "2010-02-01'",
        "'",
        "*/; update SettleAcct set CurAmount=0; /*",
    };
    // Each date column the verification reads, with the row that holds the text.
    const char* const placements[] = {
        "insert into SaleBills values (%s, 0, 3)",
        "insert into PurBills values (%s, 0, 3)",
        "insert into Account values (%s, 3, 1, 0)",
        "insert into AccountMonth values (null, %s, 1, 1, 1, 1, 'x')",
    };
    for (const char* placement : placements) {
        for (const char* text : crafted) {
            SCOPED_TRACE(std::string(placement) + " with " + text);
            TempDir dir;
            const fs::path file = dir.file("data.zep");
            MakeAccountSet(file);
            std::string insert = placement;
            insert.replace(insert.find("%s"), 2, Quoted(text));
            ExecFile(file, insert);
            const std::vector<std::string> tables =
                RowsOf(file, "select name from sqlite_master order by name");
            const std::vector<std::string> bills =
                RowsOf(file,
                       "select group_concat(quote(BillDate)||GetAmount) from (select * from "
                       "SaleBills union all select * from PurBills)");

            StatementTrace trace;
            {
                CppSQLite3DB db;
                db.open(file.u16string().c_str());
                try {
                    VerifyAccounts(db);
                } catch (const AccountVerifyError& e) {
                    ADD_FAILURE() << ToUtf8(e.errorMessage()) << " in " << ToUtf8(e.statement());
                } catch (const AccountDateUnreadable&) {
                    // A bill's or entry's crafted date is no date: refused,
                    // naming it, and nothing written.
                }
            }
            const std::vector<std::string> started = trace.Take();
            ASSERT_FALSE(started.empty());
            EXPECT_EQ(started.at(0), "SELECT count(*) FROM sqlite_master");  // the wrapper's open
            for (size_t i = 1; i < started.size(); ++i)
                EXPECT_TRUE(IsVerificationStatement(started[i])) << started[i];
            EXPECT_EQ(RowsOf(file, "select name from sqlite_master order by name"), tables);
            EXPECT_EQ(RowsOf(file,
                             "select group_concat(quote(BillDate)||GetAmount) from "
                             "(select * from SaleBills union all select * from PurBills)"),
                      bills);
            EXPECT_EQ(RowsOf(file, "select count(*) from SettleAcct"),
                      std::vector<std::string>{"2"});
            EXPECT_EQ(IntegrityOf(file), "ok");
        }
    }
}

// Ids beyond 32 bits (a hand-edited or merged account set): each row gets its
// own month's sums, and no other row is written in its place.
TEST(UntrustedIds, MonthRowsBeyond32BitIdsGetTheirOwnSums)
{
    TempDir dir;
    const fs::path file = dir.file("data.zep");
    MakeAccountSet(file);  // row 1 is March
    ExecFile(file, "insert into AccountMonth values (4294967297, '2010-05-01', 0, 0, 0, 1, 'x'),"
                   " (2147483648, '2010-07-01', 0, 0, 0, 1, 'x'),"
                   " (-4294967295, '2010-09-01', 0, 0, 0, 1, 'x');");
    {
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        VerifyAccounts(db);
    }
    // Month m: sales m * 100, purchases m * 7, entries 5 in and 2 out.
    EXPECT_EQ(RowsOf(file, "select AccountMonthID||' '||Month||' '||InAmount||' '||OutAmount||' '"
                           "||Balance from AccountMonth where AccountMonthID in (1, 4294967297, "
                           "2147483648, -4294967295) order by Month"),
              (std::vector<std::string>{"1 2010-03-01 305.0 23.0 282.0",
                                        "4294967297 2010-05-01 505.0 37.0 468.0",
                                        "2147483648 2010-07-01 705.0 51.0 654.0",
                                        "-4294967295 2010-09-01 905.0 65.0 840.0"}));
}

// Without the connection's own statements of fixed text that keep the
// file's locks between the script's (CppSQLite3DB::allowLockHold).
std::vector<std::string> ScriptsOwn(std::vector<std::string> started)
{
    const auto lockKeeping = [](const std::string& sql) {
        return sql == "BEGIN IMMEDIATE" || sql == "COMMIT" || sql.rfind("PRAGMA main.", 0) == 0;
    };
    started.erase(std::remove_if(started.begin(), started.end(), lockKeeping), started.end());
    return started;
}

class RunnerStatements : public ::testing::Test {
protected:
    void SetUp() override { ExecFile(file, "create table t(a); insert into t values (1);"); }
    TempDir dir;
    fs::path file = dir.file("data.zep");
};

TEST_F(RunnerStatements, TheEngineStartsExactlyTheScriptsStatements)
{
    struct Case {
        const char16_t* script;
        std::vector<std::string> started;
    } cases[] = {
        {u"select 1;select a from t", {"select 1;", "select a from t;"}},
        // A ';' inside a comment or a literal is part of it, not an end.
        {u"select 1 -- note; select 3", {"select 1 -- note; select 3;"}},
        {u"-- only a note; select 2", {}},
        {u"/* a ; b */ select 2", {"/* a ; b */ select 2;"}},
        {u"insert into t values('a;b')", {"insert into t values('a;b');"}},
        // A literal left open runs as it stands, and is no statement.
        {u"insert into t values('c;d", {}},
        {u"begin;\r\ninsert into t values (2);\r\nrollback;\r\n",
         {"begin;", "insert into t values (2);", "rollback;"}},
        {u" ;; \r\n ;\t;", {}},
        {u"  update t set a = a  \r\n", {"update t set a = a;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        StatementTrace trace;
        CppSQLite3DB db;
        db.open(file.u16string().c_str());
        trace.Take();  // the wrapper's own check at open
        RunScriptText(db, c.script);
        EXPECT_EQ(ScriptsOwn(trace.Take()), c.started);
    }
    EXPECT_EQ(RowsOf(file, "select group_concat(a) from t"), std::vector<std::string>{"1,a;b"});
}

}  // namespace
