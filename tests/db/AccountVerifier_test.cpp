/*
 * Runs the account verification on small databases and compares the rows it leaves in AccountMonth
 * and SettleAcct, or the error it throws, with expected values. AccountSet holds the connection
 * and builds rows from SQL literals; Verify returns a failed statement as a value and lets
 * refusals pass as exceptions. A run begins its transaction, walks the months of the span to add
 * missing rows, recomputes the AccountMonth rows and then writes the cash total. Failure tests
 * seed stale amounts or take a snapshot first, so that a write left behind shows. Later tests take
 * the SQL texts and the calendar functions by themselves.
 */
#include "AccountVerifier.h"

#include "SqlText.h"
#include "Utf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tables the verification reads and writes. No declared types: the
// verification must rely on none.
const char16_t kSchema[] =
    u"create table SaleBills(BillDate, IsSystem, GetAmount);"
    u"create table PurBills(BillDate, IsSystem, GetAmount);"
    u"create table Account(AccountDate, InAmount, OutAmount, ProjectType);"
    u"create table AccountMonth(AccountMonthID INTEGER PRIMARY KEY, Month, InAmount,"
    u" OutAmount, Balance, SettleAcctID, SettleAcctName);"
    u"create table SettleAcct(SettleAcctID, CurAmount);"
    u"insert into SettleAcct values (1, 12.34), (2, 55);";

// Appended piece by piece: the 64-bit compiler's -Wrestrict misreads the
// inlined "'" + text + "'" here.
std::u16string Literal(std::u16string_view text)
{
    // QuoteText treats only the text between the quotes, so the outer pair is added here. The
    // result is a complete SQL literal that can go straight into Join.
    std::u16string literal = u"'";
    literal += QuoteText(text);
    literal += u'\'';
    return literal;
}

std::u16string Join(std::initializer_list<std::u16string_view> values)
{
    // Builds "a, b, c" for a values list. The separator depends on whether anything has been
    // written yet, so an empty first value would vanish along with its comma. Callers therefore
    // pass SQL that is never empty, and write a missing value as the word null.
    std::u16string out;
    for (std::u16string_view v : values)
        out += (out.empty() ? u"" : u", ") + std::u16string(v);
    return out;
}

// A small account set in a temporary database. Amounts are SQL literals so
// that a test can write "null".
class AccountSet {
public:
    AccountSet()
    {
        // The schema has to exist before a test adds its first row. It also puts two rows into
        // SettleAcct: 12.34 under ID 1, which a completed run overwrites, and 55 under ID 2, which
        // must stay as it is in every test.
        db.open(u"");
        db.execDML(kSchema);
    }

    // The string may hold several statements separated by semicolons; tests use this to drop and
    // recreate a table or to add a trigger in one call.
    void Exec(const std::u16string& sql) { db.execDML(sql.c_str()); }
    void Insert(std::u16string_view table, std::initializer_list<std::u16string_view> values)
    {
        // The values must follow the column order of kSchema, since the insert names no columns.
        // They are SQL, not text: a date needs Literal or its own quotes.
        Exec(u"insert into " + std::u16string(table) + u" values (" + Join(values) + u");");
    }

    void Sale(std::u16string_view date, std::u16string_view amount = u"1")
    {
        // IsSystem 0 puts the bill's date into the span that the walk covers. The amount is bare
        // SQL, so "1e308" or "null" can be stored as such.
        Insert(u"SaleBills", {Literal(date), u"0", amount});
    }
    void SystemSale(std::u16string_view date, std::u16string_view amount = u"1")
    {
        // IsSystem 1 keeps the date out of the span. The amount still counts if some AccountMonth
        // row covers the date.
        Insert(u"SaleBills", {Literal(date), u"1", amount});
    }
    void Purchase(std::u16string_view date, std::u16string_view amount = u"1")
    {
        Insert(u"PurBills", {Literal(date), u"0", amount});
    }
    // The default ProjectType 0 makes the entry count. With 1 the sums skip it, and with null too,
    // but its date widens the span in either case.
    void Entry(std::u16string_view date, std::u16string_view in = u"1",
               std::u16string_view out = u"0", std::u16string_view projectType = u"0")
    {
        Insert(u"Account", {Literal(date), in, out, projectType});
    }
    // A month row as the host product may hold one, with stale amounts; id 0
    // lets the engine choose.
    void MonthRow(std::u16string_view month, int id = 0)
    {
        // The three 7.77 amounts mark a row that no run has rewritten. A null ID makes the engine
        // give the next one after the highest, so rows that the walk inserts later sort behind the
        // seeded ones in Rows and Months: after a seeded row 500 they start at 501.
        Insert(u"AccountMonth", {id ? FormatInt(id) : u"null", Literal(month), u"7.77", u"7.77",
                                 u"7.77", u"1", u"'现金'"});
    }

    // Column 0 of every row, as UTF-8 for readable failures.
    std::vector<std::string> Column(const char16_t* sql)
    {
        // The value is copied into the list before nextRow moves the query on. An empty result
        // gives an empty list.
        std::vector<std::string> out;
        for (CppSQLite3Query q = db.execQuery(sql); !q.eof(); q.nextRow())
            out.push_back(ToUtf8(q.fieldValue(0)));
        return out;
    }
    // Month and amounts of every row, as the engine renders the stored values.
    std::vector<std::string> Rows()
    {
        // The amounts are written as literals such as 100.00 into columns without a type, so they
        // are stored as reals and read back as "100.0". A null in one of the columns would make
        // the whole joined text null.
        return Column(u"select Month||' '||InAmount||' '||OutAmount||' '||Balance "
                      u"from AccountMonth order by AccountMonthID");
    }
    std::vector<std::string> Months()
    {
        return Column(u"select Month from AccountMonth order by AccountMonthID");
    }
    std::vector<std::string> Settle()
    {
        // printf would render a null as 0.00, the same as a real total of zero. The case
        // expression keeps the two apart.
        return Column(u"select case when CurAmount is null then 'null' "
                      u"else printf('%.2f', CurAmount) end from SettleAcct order by SettleAcctID");
    }
    std::vector<std::string> Tables()
    {
        // Sorted by name, so that the list can be compared with kAllTables and Everything visits
        // the tables in a fixed order.
        return Column(u"select name from sqlite_master where type='table' order by name");
    }

    CppSQLite3DB db;
};

// Listed in name order, as Tables returns them. Tests compare the two to show that no crafted text
// dropped or added a table.
const std::vector<std::string> kAllTables{"Account", "AccountMonth", "PurBills", "SaleBills",
                                          "SettleAcct"};

// Turns a failed statement into a value, so that a test can look at its text and message, and
// gives nullopt for a completed run. Only AccountVerifyError is caught: a refusal such as
// AccountSumNotFinite passes through to the test. The run's VerifyOutcome is dropped, so tests
// that need it call VerifyAccounts themselves.
std::optional<AccountVerifyError> Verify(CppSQLite3DB& db)
{
    try {
        VerifyAccounts(db);
    } catch (const AccountVerifyError& e) {
        return e;
    }
    return std::nullopt;
}

std::optional<AccountVerifyError> Verify(AccountSet& set)
{
    return Verify(set.db);
}

// "" when the run completed, else what failed and where: readable in a failure.
std::string Failure(const std::optional<AccountVerifyError>& error)
{
    if (!error)
        return "";
    return ToUtf8(error->errorMessage()) + " in: " + ToUtf8(error->statement());
}

// ---------------------------------------------------------------------------
// The walk: which month rows a span of dates creates.

struct Record {
    // The kind decides whether a date joins the span and whether its amount counts. A system sale
    // is left out of the span but can still be summed; an uncounted entry is the reverse, since
    // the span query takes every AccountDate and the sums leave out ProjectType 1.
    enum Kind { kSale, kSystemSale, kPurchase, kEntry, kUncountedEntry } kind;
    const char16_t* date;
};

void Add(AccountSet& set, const Record& r)
{
    // Each kind maps to one helper with an amount of 1. The walk tests look only at which months
    // exist, so the amounts do not matter there.
    switch (r.kind) {
    case Record::kSale: set.Sale(r.date); break;
    case Record::kSystemSale: set.SystemSale(r.date); break;
    case Record::kPurchase: set.Purchase(r.date); break;
    case Record::kEntry: set.Entry(r.date); break;
    case Record::kUncountedEntry: set.Entry(r.date, u"1", u"0", u"1"); break;
    }
}

// "YYYY-MM-01" of every month of the years, in order.
std::vector<std::string> FirstDaysOfMonths(int firstYear, int lastYear)
{
    // For 1970 to 2099 this gives 130 years of 12 months, 1560 entries, which is the longest walk
    // the range allows.
    std::vector<std::string> days;
    for (int y = firstYear; y <= lastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            days.push_back(std::to_string(y) + (m < 10 ? "-0" : "-") + std::to_string(m) + "-01");
    return days;
}

// Each case lists its records in any order, because the span comes from the smallest and the
// largest date. The months are read back by ID and so in the order of insertion, which means the
// walk must go forward from the earliest month. What counts is calendar months, not elapsed days:
// 2010-01-31 and 2010-02-01 are one day apart and still need two rows.
TEST(VerifyAccounts, WalkCreatesOneRowPerMonthOfTheSpan)
{
    using R = Record;
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::vector<std::string> months;
    } cases[] = {
        {"64 days: three months",
         {{R::kSale, u"2010-01-15"}, {R::kPurchase, u"2010-03-20"}, {R::kEntry, u"2010-02-10"}},
         {"2010-01-01", "2010-02-01", "2010-03-01"}},
        {"1 day over a month end: January and February",
         {{R::kSale, u"2010-01-31"}, {R::kEntry, u"2010-02-01"}},
         {"2010-01-01", "2010-02-01"}},
        {"a whole year: twelve months",
         {{R::kPurchase, u"2010-01-01"}, {R::kEntry, u"2010-12-31"}},
         {"2010-01-01", "2010-02-01", "2010-03-01", "2010-04-01", "2010-05-01", "2010-06-01",
          "2010-07-01", "2010-08-01", "2010-09-01", "2010-10-01", "2010-11-01", "2010-12-01"}},
        {"over a year end", {{R::kSale, u"2009-11-20"}, {R::kPurchase, u"2010-02-03"}},
         {"2009-11-01", "2009-12-01", "2010-01-01", "2010-02-01"}},
        {"after 2038: 55 days", {{R::kSale, u"2040-01-10"}, {R::kSale, u"2040-03-05"}},
         {"2040-01-01", "2040-02-01", "2040-03-01"}},
        {"the range's own ends",
         {{R::kSale, u"1970-01-01"}, {R::kSale, u"1970-02-15"}, {R::kSale, u"2099-12-31"}},
         FirstDaysOfMonths(1970, 2099)},
        {"times of day on the month's last and first second",
         {{R::kSale, u"2010-01-31 23:59:59"}, {R::kSale, u"2010-02-01 00:00"}},
         {"2010-01-01", "2010-02-01"}},
        {"a leap day", {{R::kSale, u"2024-01-15"}, {R::kSale, u"2024-02-29 23:59:59"}},
         {"2024-01-01", "2024-02-01"}},
        {"a system sale does not widen the span",
         {{R::kSystemSale, u"2009-06-01"}, {R::kSale, u"2010-01-15"}, {R::kSale, u"2010-01-20"}},
         {"2010-01-01"}},
        {"an uncounted entry widens the span",
         {{R::kSale, u"2010-01-15"}, {R::kUncountedEntry, u"2010-03-20"}},
         {"2010-01-01", "2010-02-01", "2010-03-01"}},
        {"no records", {}, {}},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, since month rows left by an earlier one would hide a row the
        // walk failed to insert.
        AccountSet set;
        for (const Record& r : c.records)
            Add(set, r);
        EXPECT_EQ(Failure(Verify(set)), "") << c.name;
        EXPECT_EQ(set.Months(), c.months) << c.name;
    }
}

// Every month of the span gets its row, so every bill counts in the total.
TEST(VerifyAccounts, TheLastMonthOfTheSpanCountsInTheTotal)
{
    // The bills lie 34 days apart from first to last, yet touch three months. The cash amount is
    // the sum of the three balances, 100 + 10 + 1000 = 1110, so a missing March row would leave it
    // at 110.
    AccountSet set;
    set.Sale(u"2024-01-28", u"100");
    set.Sale(u"2024-02-15", u"10");
    set.Sale(u"2024-03-02", u"1000");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2024-01-01 100.0 0.0 100.0",
                                                    "2024-02-01 10.0 0.0 10.0",
                                                    "2024-03-01 1000.0 0.0 1000.0"}));
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"1110.00", "55.00"}));
}

// A mistyped year would make the walk insert thousands of committed rows:
// the verification refuses before its first write and names the date.
TEST(VerifyAccounts, ADateOutsideTheWalkRangeWritesNothing)
{
    using R = Record;
    // The offending date is the earliest or the latest of the span, and it is the one the
    // exception must name. In the first case 1021-01-05 comes from a purchase between two ordinary
    // sales; in the second, 2100-01-20 is the latest date and only a few weeks past the limit.
    struct Case {
        std::vector<Record> records;
        const char* named;
    } cases[] = {
        {{{R::kSale, u"2024-01-10"}, {R::kPurchase, u"1021-01-05"}, {R::kSale, u"2024-03-02"}},
         "1021-01-05"},
        {{{R::kSale, u"2099-11-15"}, {R::kPurchase, u"2100-01-20"}}, "2100-01-20"},
        {{{R::kEntry, u"1969-12-31 23:59:59"}, {R::kSale, u"1970-01-01"}}, "1969-12-31 23:59:59"},
        {{{R::kSale, u"2024-05-01"}, {R::kUncountedEntry, u"9999-12-31"}}, "9999-12-31"},
        {{{R::kSale, u"2100-01-01 00:00"}}, "2100-01-01 00:00"},
        {{{R::kSale, u"0024-01-10"}, {R::kSale, u"2024-12-01"}}, "0024-01-10"},
    };
    for (const Case& c : cases) {
        AccountSet set;
        // The seeded row lies in a month that some of the cases cover. If the run had reached the
        // recompute and committed it, the 7.77 amounts would be gone.
        set.MonthRow(u"2024-01-01");
        for (const Record& r : c.records)
            Add(set, r);
        // Stays empty if nothing is thrown, so the comparison below fails in that case as well.
        // Any other type of exception leaves the test at once.
        std::optional<std::string> named;
        try {
            VerifyAccounts(set.db);
        } catch (const AccountDateOutOfRange& e) {
            named = ToUtf8(e.date());
        }
        EXPECT_EQ(named, c.named);
        EXPECT_EQ(set.Rows(), std::vector<std::string>{"2024-01-01 7.77 7.77 7.77"}) << c.named;
        EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00"})) << c.named;
    }
    // The message is checked on an exception built here, since the wording depends only on the
    // date it is given.
    EXPECT_EQ(ToUtf8(AccountDateOutOfRange(u"1021-01-05").message()),
              "校验账户数据失败：日期 1021-01-05 超出 1970-01-01 至 2099-12-31 的范围，"
              "未写入任何数据。");

    // Outside the span (a system bill's placeholder), such a date is no
    // reason to refuse: the bill counts in no month, and the run says so.
    AccountSet set;
    // The system sale is a real calendar date, so it passes the date check, and its IsSystem value
    // keeps it out of the span. The walk thus covers January 2024 alone, and the 3 reaches no row.
    set.SystemSale(u"1021-01-05", u"3");
    set.Sale(u"2024-01-10", u"4");
    VerifyOutcome outcome;
    EXPECT_NO_THROW(outcome = VerifyAccounts(set.db));
    EXPECT_EQ(outcome.nUncountedSystemBills, 1);
    EXPECT_EQ(set.Rows(), std::vector<std::string>{"2024-01-01 4.0 0.0 4.0"});
}

TEST(VerifyAccounts, ExistingRowOnAnyDayOfItsMonthGetsNoSecond)
{
    // The check for an existing row compares year and month only, so 2010-02-15 stands for
    // February and keeps its own day. It has the lowest ID and is listed first; the walk then adds
    // January and March around it.
    AccountSet set;
    set.MonthRow(u"2010-02-15");
    set.Sale(u"2010-01-15", u"10");
    set.Sale(u"2010-02-28", u"20");
    set.Purchase(u"2010-03-20", u"5");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2010-02-15 20.0 0.0 20.0",
                                                    "2010-01-01 10.0 0.0 10.0",
                                                    "2010-03-01 0.0 5.0 -5.0"}));
}

// ---------------------------------------------------------------------------
// The recompute and the total.

TEST(VerifyAccounts, RecomputesEveryRowByTheCountingRules)
{
    // The sums are rounded when they are written. January takes in 100.333 + 0.333 + 1000 =
    // 1100.666, stored as 1100.67, and its balance 1075.666 becomes 1075.67. In February the null
    // purchase counts as 0, and the entry with a null ProjectType is left out. March has a row
    // because the uncounted entry widens the span, but nothing to sum.
    AccountSet set;
    set.MonthRow(u"2009-05-01");  // before the span
    set.MonthRow(u"2011-06-01");  // after the span, nothing in it
    set.Sale(u"2010-01-05", u"100.333");
    set.Sale(u"2010-01-06", u"0.333");
    set.SystemSale(u"2009-05-20", u"40");
    set.Sale(u"2010-01-31 10:00:00", u"1000");  // before February's first day
    set.Purchase(u"2010-01-31", u"25");
    set.Purchase(u"2010-02-03", u"null");
    set.Entry(u"2010-02-14", u"60", u"10");
    set.Entry(u"2010-02-20", u"5", u"1", u"null");  // NULL <> 1 is not true in SQL
    set.Entry(u"2010-03-10", u"500", u"300", u"1");

    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2009-05-01 40.0 0.0 40.0",
                                                    "2011-06-01 0.0 0.0 0.0",
                                                    "2010-01-01 1100.67 25.0 1075.67",
                                                    "2010-02-01 60.0 10.0 50.0",
                                                    "2010-03-01 0.0 0.0 0.0"}));
    // The total adds the stored, rounded balances of every row, including those outside the span:
    // 40 + 0 + 1075.67 + 50 + 0 = 1165.67.
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"1165.67", "55.00"}));
}

TEST(VerifyAccounts, EveryRowIsRecomputedOverItsOwnMonth)
{
    // The seeded rows have IDs with gaps and are not in date order, so each result must be written
    // back by its own ID. For "no month" the engine's date function gives null and no bill
    // matches; the row still loses its 7.77 amounts and gets zeros.
    AccountSet set;
    set.MonthRow(u"2012-02-10 08:00:00", 3);
    set.MonthRow(u"2010-02-15", 7);
    set.MonthRow(u"no month", 8);
    set.Sale(u"2010-01-15");
    set.Sale(u"2010-02-28 18:00", u"2");
    set.Sale(u"2010-03-20", u"3");

    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2012-02-10 08:00:00 0.0 0.0 0.0",
                                                    "2010-02-15 2.0 0.0 2.0", "no month 0.0 0.0 0.0",
                                                    "2010-01-01 1.0 0.0 1.0",
                                                    "2010-03-01 3.0 0.0 3.0"}));
}

// Nothing to sum is a total of 0, also where the cash amount may not be
// NULL (the host product's own tables).
TEST(VerifyAccounts, EmptyAccountSetCompletesWithATotalOf0)
{
    // The sum over an empty AccountMonth is null, which this column would reject. The ifnull in
    // the total's statement turns it into 0, so the 12.34 is replaced rather than the run failing.
    AccountSet set;
    set.Exec(u"drop table SettleAcct; create table SettleAcct(SettleAcctID, CurAmount REAL NOT NULL);"
             u"insert into SettleAcct values (1, 12.34), (2, 55);");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), std::vector<std::string>{});
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"0.00", "55.00"}));
}

// The run completes, and says that it set no cash amount.
TEST(VerifyAccounts, MissingCashAccountIsNoFailureButIsTold)
{
    // The first run shows the flag set while the cash row exists. The second runs after that row
    // is deleted: the update then matches no row, which is no error to the engine, so the outcome
    // is the only sign of it.
    AccountSet set;
    set.Sale(u"2010-01-15", u"10");
    EXPECT_TRUE(VerifyAccounts(set.db).bCashSet);
    set.Exec(u"delete from SettleAcct where SettleAcctID=1;");
    VerifyOutcome outcome;
    EXPECT_NO_THROW(outcome = VerifyAccounts(set.db));
    EXPECT_FALSE(outcome.bCashSet);
    EXPECT_EQ(set.Rows(), std::vector<std::string>{"2010-01-01 10.0 0.0 10.0"});
    EXPECT_EQ(set.Settle(), std::vector<std::string>{"55.00"});
}

// Bills the span leaves out (system bills) still count in the month row
// their date lies in; those in none are counted and told of.
TEST(VerifyAccounts, SystemBillsInNoMonthRowAreToldOf)
{
    // The span runs from 2010-01-15 to 2010-02-20, given by the two ordinary bills. Four bills end
    // in no row: the one on 2009-12-31, the one in 2011, the one without a date, and the one from
    // 2008 whose IsSystem is null, since null = 0 is not true either.
    AccountSet set;
    set.MonthRow(u"2009-05-01");
    set.SystemSale(u"2009-05-20", u"40");                           // its row exists
    set.SystemSale(u"2010-02-10", u"2");                            // in the span
    set.SystemSale(u"2009-12-31 23:59:59", u"1000");                 // before the span
    set.Insert(u"PurBills", {u"'2011-03-01'", u"1", u"300"});        // after it
    set.Insert(u"PurBills", {u"null", u"1", u"5"});                  // no date at all
    set.Insert(u"SaleBills", {u"'2008-01-01'", u"null", u"7"});       // not in the span either
    set.Sale(u"2010-01-15", u"10");
    set.Purchase(u"2010-02-20", u"1");
    VerifyOutcome outcome;
    EXPECT_NO_THROW(outcome = VerifyAccounts(set.db));
    EXPECT_EQ(outcome.nUncountedSystemBills, 4);
    EXPECT_TRUE(outcome.bCashSet);
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2009-05-01 40.0 0.0 40.0",
                                                    "2010-01-01 10.0 0.0 10.0",
                                                    "2010-02-01 2.0 1.0 1.0"}));
    // The total is 40 + 10 + 1 = 51. The amounts of the four uncounted bills, 1000, 300, 5 and 7,
    // would each change it visibly.
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"51.00", "55.00"}));

    // The first member is the number of uncounted bills and the second tells whether the cash
    // amount was set. The two notes are independent, and the note on the bills comes first if both
    // apply.
    struct Case {
        VerifyOutcome outcome;
        std::vector<std::string> notes;
    } cases[] = {
        {{0, true}, {}},
        {{4, true}, {"4 张系统单据不在任何月份中，未计入现金"}},
        {{0, false}, {"SettleAcct 中没有 SettleAcctID=1 的现金账户，未设置现金金额。"}},
        {{1, false},
         {"1 张系统单据不在任何月份中，未计入现金",
          "SettleAcct 中没有 SettleAcctID=1 的现金账户，未设置现金金额。"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> notes;
        for (const std::u16string& note : VerifyNotes(c.outcome))
            notes.push_back(ToUtf8(note));
        EXPECT_EQ(notes, c.notes);
    }
}

TEST(VerifyAccounts, QuotesInStoredDatesStayData)
{
    // The crafted text would end its literal and drop a table if it were pasted into a statement
    // as it is. The exception gives the value as an SQL literal, which is why the inner quote
    // appears doubled in the expected text. The ordinary sale in the same month must not be
    // counted either, so the seeded row keeps its 7.77.
    AccountSet set;
    set.MonthRow(u"2010-01-01");
    // A system bill's date is checked as every bill's: refused, and named
    // as it is stored.
    set.SystemSale(u"2010-01-01'); drop table SaleBills; --", u"3");
    set.Sale(u"2010-01-20", u"4");
    std::optional<std::string> refused;
    try {
        VerifyAccounts(set.db);
    } catch (const AccountDateUnreadable& e) {
        refused = ToUtf8(e.value());
    }
    EXPECT_EQ(refused, "'2010-01-01''); drop table SaleBills; --'");
    EXPECT_EQ(set.Tables(), kAllTables);
    EXPECT_EQ(set.Rows(), std::vector<std::string>{"2010-01-01 7.77 7.77 7.77"});
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00"}));
}

// ---------------------------------------------------------------------------
// Failures: the run stops at the failing statement, names it, and rolls
// everything back.

TEST(VerifyAccounts, AccountTableWithoutProjectTypeFailsInTheRecomputeAndChangesNothing)
{
    // The span query reads only AccountDate, so the run gets past the walk with this table. The
    // missing column is first needed by the monthly sum, and the first row to be recomputed is the
    // seeded one for May 2009, whose bounds the failing statement carries.
    AccountSet set;
    set.Exec(u"drop table Account; create table Account(AccountDate, InAmount, OutAmount);"
             u"insert into Account values ('2010-02-20', 5, 1);");
    set.MonthRow(u"2009-05-01");
    set.Sale(u"2010-01-15", u"10");

    const std::optional<AccountVerifyError> error = Verify(set);
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(error->statement(), MonthSumQuery(u"2009-05-01", u"2009-06-01"));
    EXPECT_NE(std::u16string(error->errorMessage()).find(u"ProjectType"), std::u16string::npos)
        << ToUtf8(error->errorMessage());
    // One row is left: the months from January 2010 on that the walk inserted were rolled back
    // with everything else.
    EXPECT_EQ(set.Rows(), std::vector<std::string>{"2009-05-01 7.77 7.77 7.77"});
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00"}));
}

TEST(VerifyAccounts, FailureOnALaterMonthChangesNothing)
{
    // The engine's sum raises an error when integers overflow, and February holds the largest
    // 64-bit integer plus 1. January comes first and has already been rewritten by then, so its
    // 7.77 amounts show that finished updates are undone as well.
    AccountSet set;
    set.MonthRow(u"2010-01-01");
    set.Sale(u"2010-01-15", u"100");
    set.Sale(u"2010-02-10", u"9223372036854775807");  // February's sum overflows
    set.Sale(u"2010-02-11", u"1");
    set.Purchase(u"2010-03-20", u"30");

    const std::optional<AccountVerifyError> error = Verify(set);
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(error->statement(), MonthSumQuery(u"2010-02-01", u"2010-03-01"));
    EXPECT_EQ(set.Rows(), std::vector<std::string>{"2010-01-01 7.77 7.77 7.77"});
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00"}));
    // The connection is usable and out of the transaction: the next run,
    // with the amount put right, completes.
    set.Exec(u"update SaleBills set GetAmount=2 where GetAmount=9223372036854775807;");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2010-01-01 100.0 0.0 100.0",
                                                    "2010-02-01 3.0 0.0 3.0",
                                                    "2010-03-01 0.0 30.0 -30.0"}));
}

// Every row of every table, exactly, for before/after comparisons.
std::vector<std::string> Everything(AccountSet& set)
{
    // Takes a snapshot in which each value carries its storage type before its text, so that a
    // null differs from an empty string, and the number 1 from the text '1'. Tables made by the
    // test itself, such as Seen, are included because the list is read from the database.
    std::vector<std::string> all;
    for (const std::string& table : set.Tables()) {
        CppSQLite3Query q = set.db.execQuery((u"select * from " + FromUtf8(table)).c_str());
        for (; !q.eof(); q.nextRow()) {
            std::string row = table + ":";
            for (int c = 0; c < q.numFields(); ++c)
                row += " " + std::to_string(q.fieldDataType(c)) + "=" + ToUtf8(q.fieldValue(c));
            all.push_back(row);
        }
    }
    return all;
}

// An account set with bills in 2010-01 to 2015-12 (72 months; the tests add
// a row for one of them, so the walk inserts 71).
void SixYears(AccountSet& set)
{
    // One sale on the 15th of each month, 6 × 12 = 72 in all, with ten times the month's number as
    // its amount, so June has 60. The single seeded row of the tests falls within these years.
    for (int y = 2010; y <= 2015; ++y)
        for (int m = 1; m <= 12; ++m)
            set.Sale(FromUtf8(std::to_string(y) + (m < 10 ? "-0" : "-") + std::to_string(m) + "-15"),
                     FormatInt(m * 10));
}

TEST(VerifyAccounts, AFailingUpdateHalfWayChangesNoTable)
{
    // The trigger counts each update in Seen before it tests the count, so it fires on the 60th.
    // raise(abort) undoes only the statement that is running; the 71 inserts and 59 finished
    // updates disappear only if the run rolls its transaction back. Seen is part of that
    // transaction, so its counter must be 0 again in the comparison.
    AccountSet set;
    SixYears(set);
    set.MonthRow(u"2012-06-01", 500);
    // The 60th AccountMonth update fails, after 71 inserts and 59 updates.
    set.Exec(u"create table Seen(n); insert into Seen values (0);"
             u"create trigger Fail60 before update on AccountMonth begin"
             u" update Seen set n = n + 1;"
             u" select raise(abort, 'the 60th update fails') where (select n from Seen) = 60;"
             u" end;");
    const std::vector<std::string> before = Everything(set);

    const std::optional<AccountVerifyError> error = Verify(set);
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(ToUtf8(error->errorMessage()), "the 60th update fails");
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // statement starts with that text.
    EXPECT_EQ(ToUtf8(error->statement()).rfind("Update AccountMonth set ", 0), 0u);
    EXPECT_EQ(Everything(set), before);
}

// A front end stops the verification by throwing from its progress
// callback: in the walk or in the recompute, nothing stays written.
TEST(VerifyAccounts, AnExceptionFromTheProgressCallbackRollsBackAndPropagates)
{
    // Stop is no standard exception and has no base class, so the rollback cannot depend on what
    // is thrown. The positions take in the first step of each stage, one in its middle, and the
    // last of the 72 recomputed rows, where the work on the months is nearly done.
    struct Stop {};
    struct Case {
        VerifyStage stage;
        std::int64_t at;
    } cases[] = {{VerifyStage::Walk, 1}, {VerifyStage::Walk, 40}, {VerifyStage::Recompute, 1},
                 {VerifyStage::Recompute, 60}, {VerifyStage::Recompute, 72}};
    for (const Case& c : cases) {
        // Names the stage and the position in every failure of this round, since the cases share
        // the same assertions.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.stage)) + " at " + std::to_string(c.at));
        AccountSet set;
        SixYears(set);
        set.MonthRow(u"2012-06-01", 500);
        const std::vector<std::string> before = Everything(set);
        bool stopped = false;
        try {
            // Throws only when both the stage and the count match, so the steps before it run as
            // usual and have written rows that must be undone.
            VerifyAccounts(set.db, [&](VerifyStage stage, std::int64_t n, std::int64_t) {
                if (stage == c.stage && n == c.at)
                    throw Stop{};
            });
        } catch (const Stop&) {
            stopped = true;
        }
        // Without this check a position the callback never reports would go unnoticed here, and
        // the run would simply have completed.
        EXPECT_TRUE(stopped);
        EXPECT_EQ(Everything(set), before);
        // Not left inside the transaction: a run to its end commits.
        EXPECT_EQ(Failure(Verify(set)), "");
        EXPECT_EQ(set.Months().size(), 72u);
    }
}

// stop_here(), a function for triggers: interrupts the statement that runs
// it, as a front end's stop does (sqlite3_interrupt on the connection).
void StopHere(sqlite3_context* context, int, sqlite3_value**)
{
    // The connection is taken from the calling context, so the function needs no user data and
    // interrupts just the database whose trigger ran it. The interrupt only sets a flag, so the
    // function still returns a result in the ordinary way.
    sqlite3_interrupt(sqlite3_context_db_handle(context));
    sqlite3_result_null(context);
}

// Has the signature of an extension's entry point, which the engine calls for each connection as
// it opens. The result code is handed back, since a value other than SQLITE_OK makes that open
// fail.
int AddStopHere(sqlite3* db, char**, const sqlite3_api_routines*)
{
    return sqlite3_create_function(db, "stop_here", 0, SQLITE_UTF8, nullptr, StopHere, nullptr,
                                   nullptr);
}

using EngineHook = void (*)(void);

TEST(VerifyAccounts, AStatementInterruptedHalfWayRollsBackAndTheNextRunCompletes)
{
    // The engine declares the hook as a function without arguments and calls it with the three
    // real ones, hence the cast. The same pointer is used to register and to cancel, because the
    // engine finds the entry by comparing it.
    const EngineHook hook = reinterpret_cast<EngineHook>(AddStopHere);
    // The order matters here. The hook must be registered before the set opens its connection, or
    // the trigger would not find stop_here. It is cancelled straight after, because it applies to
    // the whole process and would otherwise add the function to the connections of later tests.
    ASSERT_EQ(sqlite3_auto_extension(hook), SQLITE_OK);
    AccountSet set;
    sqlite3_cancel_auto_extension(hook);
    SixYears(set);
    set.MonthRow(u"2012-06-01", 500);
    // The 60th AccountMonth update is interrupted while it runs (the engine
    // looks at the interrupt between rows: the join gives it some).
    set.Exec(u"create table Seen(n); insert into Seen values (0);"
             u"create trigger Stop60 before update on AccountMonth begin"
             u" update Seen set n = n + 1;"
             u" select stop_here() where (select n from Seen) = 60;"
             u" select count(*) from SaleBills a, SaleBills b where (select n from Seen) = 60;"
             u" end;");
    const std::vector<std::string> before = Everything(set);

    const std::optional<AccountVerifyError> error = Verify(set.db);
    ASSERT_NE(error, std::nullopt);
    // The code must be that of an interrupt, so that a front end can tell a stop it asked for from
    // a real failure.
    EXPECT_EQ(error->errorCode(), SQLITE_INTERRUPT);
    EXPECT_EQ(ToUtf8(error->statement()).rfind("Update AccountMonth set ", 0), 0u);
    EXPECT_EQ(Everything(set), before);
    // Nothing is left of the interrupt or the transaction: once the trigger
    // is gone, the next run completes.
    set.Exec(u"drop trigger Stop60;");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Months().size(), 72u);
}

// A transaction the caller had open is not the verification's to end.
TEST(VerifyAccounts, ATransactionAlreadyOpenIsLeftAlone)
{
    // The engine does not allow a transaction to begin within another, so the run fails at its
    // first statement, before it has one of its own to roll back. A rollback at that point would
    // take away the caller's row with ID 3.
    AccountSet set;
    set.Sale(u"2010-01-15", u"10");
    set.Exec(u"begin; insert into SettleAcct values (3, 1);");
    const std::optional<AccountVerifyError> error = Verify(set);
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(error->statement(), kBeginVerify);
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00", "1.00"}));
    // A commit with no open transaction is an error in the engine, so this step also shows that
    // the caller's transaction was still open.
    set.Exec(u"commit;");
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"12.34", "55.00", "1.00"}));
    EXPECT_EQ(set.Months(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// What the verification refuses to count, before or while it works; each
// time nothing is written.

TEST(VerifyAccounts, ADateThatIsNoDateWritesNothing)
{
    // The value is SQL, so that numbers and blobs can be stored as what they are. The exception
    // names it in SQL literal form: text keeps its quotes, with inner ones doubled, a number has
    // none, and a blob appears with a capital X. The last member defaults to 0, an ordinary bill;
    // a few cases set 1 or null to show that bills outside the span are checked too.
    struct Case {
        const char16_t* table;
        const char16_t* value;  // an SQL literal
        const char* named;      // as the message names it
        const char16_t* isSystem = u"0";
    } cases[] = {
        // Days and times the calendar does not have: the engine would move
        // them into the next day or month.
        {u"SaleBills", u"'2021-02-29'", "'2021-02-29'"},
        {u"PurBills", u"'2024-04-31'", "'2024-04-31'"},
        {u"Account", u"'2024-01-31 24:00:00'", "'2024-01-31 24:00:00'"},
        {u"SaleBills", u"'2100-02-29'", "'2100-02-29'"},
        {u"SaleBills", u"'2024-06-31 10:00'", "'2024-06-31 10:00'"},
        {u"PurBills", u"'2024-01-05 10:60:00'", "'2024-01-05 10:60:00'"},
        {u"Account", u"'2024-01-05 10:30:61'", "'2024-01-05 10:30:61'"},
        // System bills' dates are checked too: they count in their month.
        {u"SaleBills", u"'2021/03/01'", "'2021/03/01'", u"1"},
        {u"PurBills", u"'2023-02-29'", "'2023-02-29'", u"1"},
        {u"SaleBills", u"''", "''", u"null"},
        {u"SaleBills", u"'2024/01/05'", "'2024/01/05'"},
        {u"SaleBills", u"'20240105'", "'20240105'"},
        {u"PurBills", u"''", "''"},
        {u"Account", u"' 2020-01-05'", "' 2020-01-05'"},
        {u"Account", u"'2020-01-05 '", "'2020-01-05 '"},
        {u"SaleBills", u"'now'", "'now'"},
        {u"PurBills", u"2460000.5", "2460000.5"},  // a Julian day number
        {u"SaleBills", u"20240105", "20240105"},
        {u"SaleBills", u"'2024-13-01'", "'2024-13-01'"},
        {u"SaleBills", u"'2024-01-05 10'", "'2024-01-05 10'"},
        {u"Account", u"'2024-01-05 25:00'", "'2024-01-05 25:00'"},
        {u"SaleBills", u"'2010-01-01'' or 1=1 --'", "'2010-01-01'' or 1=1 --'"},
        {u"PurBills", u"x'32303234'", "X'32303234'"},
    };
    for (const Case& c : cases) {
        const std::string name = ToUtf8(c.table) + " " + ToUtf8(c.value);
        AccountSet set;
        set.MonthRow(u"2024-01-01");
        // These two bills are good and would by themselves lead to new rows for February and
        // March, so an unchanged database means that the run stopped and left nothing behind.
        set.Sale(u"2024-01-10", u"4");
        set.Purchase(u"2024-03-02", u"2");
        // Account has four columns and no IsSystem, so its row is built differently from a bill's.
        // The isSystem member has no effect there.
        if (std::u16string_view(c.table) == u"Account")
            set.Insert(c.table, {c.value, u"1", u"0", u"0"});
        else
            set.Insert(c.table, {c.value, c.isSystem, u"1"});
        const std::vector<std::string> before = Everything(set);
        // Holds the value only if the expected type was thrown. If the run accepts the date, it
        // stays empty and the comparison below reports the case.
        std::optional<std::string> refused;
        try {
            VerifyAccounts(set.db);
        } catch (const AccountDateUnreadable& e) {
            EXPECT_EQ(ToUtf8(e.table()), ToUtf8(c.table)) << name;
            refused = ToUtf8(e.value());
            EXPECT_EQ(ToUtf8(e.message()), "校验账户数据失败：" + ToUtf8(c.table) + " 中的日期 " +
                                               c.named +
                                               " 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），"
                                               "未写入任何数据。")
                << name;
        }
        EXPECT_EQ(refused, c.named) << name;
        EXPECT_EQ(Everything(set), before) << name;
    }
}

// Beside a date before 1970, an empty date would be the span's earliest
// and let the walk skip the range refusal.
TEST(VerifyAccounts, AnEmptyDateBesideAnOutOfRangeOneIsRefusedToo)
{
    // An empty text sorts before every date, so the smallest date would be '' and not 1969-12-31,
    // and a range check on the span's ends alone would not see the second one.
    AccountSet set;
    set.Sale(u"", u"1");
    set.Sale(u"1969-12-31", u"1");
    set.Sale(u"2024-01-10", u"1");
    const std::vector<std::string> before = Everything(set);
    // Only the common type of the refusals is asked for, as the order of the checks is not the
    // point here. Verify does not catch it, so it reaches the assertion.
    EXPECT_THROW(Verify(set), AccountVerifyRefused);
    EXPECT_EQ(Everything(set), before);
}

TEST(VerifyAccounts, NullDatesAndTimesOfDayAreNoReasonToRefuse)
{
    // Min and Max pass over nulls, so the three undated rows do not affect the span, and no
    // month's condition is true for them. Their amounts of 5, 5 and 1 are missing from the result:
    // January has 4, and February 6 + 1 = 7.
    AccountSet set;
    set.Insert(u"SaleBills", {u"null", u"0", u"5"});
    set.Insert(u"PurBills", {u"null", u"0", u"5"});
    set.Insert(u"Account", {u"null", u"1", u"0", u"0"});
    set.Sale(u"2024-01-10T08:30", u"4");
    set.Sale(u"2024-02-10 08:30:00.250", u"6");
    set.Entry(u"2024-02-29 23:59:59", u"1");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2024-01-01 4.0 0.0 4.0",
                                                    "2024-02-01 7.0 0.0 7.0"}));
}

// A month's rows are those from its first day up to the next month's first:
// a bill with a time on the last day counts.
TEST(VerifyAccounts, ABillOnTheMonthsLastDayWithATimeCountsInThatMonth)
{
    // Each amount is a different power of ten, so the digits of a sum show which bills went into
    // it. June takes in 1 + 10 + 100 + 10000 = 10111 and pays out 1000, which leaves 9111. The
    // sale on the evening of May 31 and the one on July 1 fall to their own months.
    AccountSet set;
    set.Sale(u"2024-06-01", u"1");
    set.Sale(u"2024-06-30", u"10");
    set.Sale(u"2024-06-30 18:00:00", u"100");
    set.Purchase(u"2024-06-30 23:59:59.999", u"1000");
    set.Entry(u"2024-06-30 12:00", u"10000", u"0");
    set.Sale(u"2024-07-01", u"100000");
    set.Sale(u"2024-05-31 23:59:59", u"1000000");
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Rows(), (std::vector<std::string>{"2024-05-01 1000000.0 0.0 1000000.0",
                                                    "2024-06-01 10111.0 1000.0 9111.0",
                                                    "2024-07-01 100000.0 0.0 100000.0"}));
    // 1000000 + 9111 + 100000 = 1109111: every bill is counted once, in one month.
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"1109111.00", "55.00"}));
}

TEST(VerifyAccounts, ASumThatIsNotFiniteStopsAndNamesTheMonth)
{
    // Money in, money out, and the balance alone overflow.
    struct Case {
        // A double ends near 1.8e308. In the first case the sales add up to 2e308; in the second
        // the two purchases add up to -2e308; in the third both sides are finite, but the balance
        // 1e308 - (-1e308) is not. The purchase member may hold a comma-separated list.
        std::u16string_view sale1, sale2, purchase;
    } cases[] = {{u"1e308", u"1e308", u"0"}, {u"0", u"0", u"-1e308, -1e308"}, {u"1e308", u"0", u"-1e308"}};
    for (const Case& c : cases) {
        AccountSet set;
        set.MonthRow(u"2024-01-01");
        set.Sale(u"2024-01-10", u"4");
        set.Sale(u"2024-02-10", c.sale1);
        set.Sale(u"2024-02-11", c.sale2);
        // Wrapping the list in brackets makes it a JSON array, of which json_each returns one row
        // per element. "-1e308, -1e308" thus becomes two purchases, and "0" becomes one.
        set.Exec(u"insert into PurBills select '2024-02-12', 0, value from json_each('[" +
                 std::u16string(c.purchase) + u"]');");
        set.Sale(u"2024-03-10", u"1");
        const std::vector<std::string> before = Everything(set);
        std::optional<std::string> month;
        try {
            // The helper lets this type through, so the catch below sees it. A plain statement
            // failure would be returned and ignored here, and the empty month would then fail the
            // comparison.
            Verify(set);
        } catch (const AccountSumNotFinite& e) {
            month = ToUtf8(e.month());
            EXPECT_EQ(ToUtf8(e.message()),
                      "校验账户数据失败：月份 2024-02-01 的金额合计超出数值范围，无法写入，"
                      "未写入任何数据。");
        }
        EXPECT_EQ(month, "2024-02-01");
        EXPECT_EQ(Everything(set), before);
    }
}

// Each month's sums are finite, their total is not.
TEST(VerifyAccounts, ATotalThatIsNotFiniteIsRefused)
{
    // Each month stays below the limit of a double, so the recompute passes. The overflow, 1e308 +
    // 1e308, arises only when the balances are added up for the cash amount, after both months
    // were written, so those writes must be undone too.
    AccountSet set;
    set.MonthRow(u"2024-01-01");
    set.Sale(u"2024-01-10", u"1e308");
    set.Sale(u"2024-02-10", u"1e308");
    const std::vector<std::string> before = Everything(set);
    std::optional<std::string> refused;
    try {
        VerifyAccounts(set.db);
    } catch (const AccountTotalNotFinite& e) {
        refused = ToUtf8(e.message());
    }
    EXPECT_EQ(refused, "校验账户数据失败：各月余额的合计超出数值范围，无法写入现金账户，"
                       "未写入任何数据。");
    EXPECT_EQ(Everything(set), before);
}

// Each row of a month gets the whole month's sums: the month would count
// twice in the cash total.
TEST(VerifyAccounts, TwoRowsForOneMonthAreRefusedAndNamed)
{
    // February has IDs 3 and 7 with January's 5 between them, and March has three rows on
    // different days, so rows must be grouped by calendar month and not by the stored text. The
    // two "no month" rows have equal text and are still no duplicate.
    AccountSet set;
    set.MonthRow(u"2024-02-01", 3);
    set.MonthRow(u"2024-01-01", 5);
    set.MonthRow(u"2024-02-15", 7);
    set.MonthRow(u"no month", 8);  // in no month: no second row of one
    set.MonthRow(u"no month", 9);
    set.MonthRow(u"2024-03-01 10:00", 10);
    set.MonthRow(u"2024-03-31", 11);
    set.MonthRow(u"2024-03-20", 12);
    set.Sale(u"2024-01-10", u"100");
    set.Sale(u"2024-02-10", u"50");
    const std::vector<std::string> before = Everything(set);

    std::vector<std::string> named;
    // DuplicateMonths gives the full list, by month and with the IDs in rising order, while the
    // exception below names only the first month of it.
    for (const DuplicateMonth& m : DuplicateMonths(set.db))
        named.push_back(ToUtf8(DuplicateMonthText(m)));
    EXPECT_EQ(named,
              (std::vector<std::string>{"月份 2024-02-01 在 AccountMonth 中有 2 行（AccountMonthID 3、7）",
                                        "月份 2024-03-01 在 AccountMonth 中有 3 行（AccountMonthID 10、11、12）"}));
    std::optional<std::string> refused;
    try {
        VerifyAccounts(set.db);
    } catch (const AccountMonthDuplicated& e) {
        EXPECT_EQ(ToUtf8(e.month().strMonth), "2024-02-01");
        refused = ToUtf8(e.message());
    }
    EXPECT_EQ(refused, "校验账户数据失败：月份 2024-02-01 在 AccountMonth 中有 2 行（AccountMonthID 3、7），"
                       "每行都会计入整月的金额，现金会重复计算；请删除多余的行。未写入任何数据。");
    EXPECT_EQ(Everything(set), before);

    // With the extra rows deleted, as the guide says, it completes.
    set.Exec(u"delete from AccountMonth where AccountMonthID in (7, 11, 12);");
    EXPECT_TRUE(DuplicateMonths(set.db).empty());
    EXPECT_EQ(Failure(Verify(set)), "");
    EXPECT_EQ(set.Settle(), (std::vector<std::string>{"150.00", "55.00"}));
}

// A value named in a message is cut, so that the window's box stays on the
// screen; the refusal still holds the whole value.
TEST(MessageValue, CutsLongValuesAndMarksTheCut)
{
    // Exactly at the limit: 100 units are shown whole, and one more leads to a cut and a mark. The
    // limit counts UTF-16 units. After 99 letters the emoji would take units 100 and 101, so the
    // cut moves back to 99; after 98 it just fits and is kept.
    const std::u16string hundred(100, u'x');
    struct Case {
        std::u16string value, shown;
    } cases[] = {
        {u"", u""},
        {u"'2024/01/05'", u"'2024/01/05'"},
        {hundred, hundred},
        {hundred + u"y", hundred + u"…"},
        {std::u16string(5000, u'日'), std::u16string(100, u'日') + u"…"},
        // A pair of UTF-16 units is one character: never split.
        {std::u16string(99, u'x') + u"😀z", std::u16string(99, u'x') + u"…"},
        {std::u16string(98, u'x') + u"😀z", std::u16string(98, u'x') + u"😀…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf8(MessageValue(c.value)), ToUtf8(c.shown));

    // 12 units, 300 letters and the closing quote make 313. The cut text in the message therefore
    // ends without a closing quote, while value() returns the text unchanged.
    const std::u16string longDate = u"'2024-01-05 " + std::u16string(300, u'x') + u"'";
    const AccountDateUnreadable refused(u"SaleBills", longDate);
    EXPECT_EQ(refused.value(), longDate);
    EXPECT_EQ(ToUtf8(refused.message()),
              "校验账户数据失败：SaleBills 中的日期 " + ToUtf8(longDate.substr(0, 100)) +
                  "… 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），未写入任何数据。");
    const std::u16string longFraction = u"2100-01-01 00:00:00." + std::u16string(200, u'9');
    // This check and the next fix the cut from both sides: the first 101 units must not appear in
    // the message, and the first 100 followed by the mark must.
    EXPECT_EQ(AccountDateOutOfRange(longFraction).message().find(longFraction.substr(0, 101)),
              std::u16string::npos);
    EXPECT_NE(AccountDateOutOfRange(longFraction).message().find(longFraction.substr(0, 100) + u"…"),
              std::u16string::npos);
}

TEST(VerifyAccounts, NoOpenDatabaseFailsAtItsFirstStatement)
{
    // The wrapper reports the missing database as an error like any other, so the verification
    // needs no check of its own, and the failure carries the first statement it tried.
    CppSQLite3DB db;
    const std::optional<AccountVerifyError> error = Verify(db);
    ASSERT_NE(error, std::nullopt);
    EXPECT_EQ(error->statement(), kBeginVerify);
    EXPECT_EQ(std::u16string(error->errorMessage()), u"没有打开的数据库");
}

// ---------------------------------------------------------------------------
// The statements themselves.

TEST(VerifyStatements, OrdinaryDatesGiveTheExactTexts)
{
    // Compares the texts character by character, so tabs and doubled blanks count. They also show
    // the rules the runs rely on: the span filters bills by IsSystem=0 but takes every Account
    // row, a month runs from its first day up to but not including the next month's, and amounts
    // are written with two decimals, as 1234.567 becomes 1234.57.
    struct Case {
        std::u16string actual;
        std::u16string expected;
    } cases[] = {
        {kSpanQuery,
         u"select Min(BillDate) as BillMinDate,Max(BillDate) as BillMaxDate from "
         u"(select BillDate from SaleBills Where IsSystem=0\tunion all\tselect "
         u"BillDate from PurBills Where IsSystem=0\tunion all select AccountDate "
         u"from Account)"},
        {MonthStartQuery(u"2010-01-15", 2),
         u"select Date('2010-01-15','start of month','+2 month')"},
        {MonthRowCountQuery(u"2010-02-01"),
         u"SELECT COUNT(*) FROM [AccountMonth]\t\t\t\tWHERE strftime('%Y-%m', "
         u"[Month])= strftime('%Y-%m','2010-02-01')"},
        {MonthInsert(u"2010-02-01"),
         u"insert into [AccountMonth]([Month],[InAmount],[OutAmount],[Balance],"
         u"[SettleAcctID],[SettleAcctName]) \t\t\t\t\tvalues ('2010-02-01',"
         u"0.00000000,0.00000000,0.00000000,1,'现金');"},
        {kMonthListQuery,
         u"SELECT AccountMonthID,date(Month,'start of month') as StartDay,"
         u"date(Month,'start of month','+1 month','-1 day') as LastDay,"
         u"date(Month,'start of month','+1 month') as NextDay from AccountMonth;"},
        {MonthUpdate(1234.567, 0.0, -3.5, 4),
         u"Update AccountMonth set InAmount=1234.57,OutAmount=0.00,Balance=-3.50 "
         u"where AccountMonthID=4;"},
        {kSettleTotalUpdate,
         u"Update SettleAcct set CurAmount=(select ifnull(sum(Balance),0) from "
         u"AccountMonth) where SettleAcctID=1;"},
        {kBeginVerify, u"BEGIN EXCLUSIVE;"},
        // It ends in a blank, four tabs and a blank.
        {MonthSumQuery(u"2010-02-01", u"2010-03-01"),
         u"select sum(ifnull(InAmount,0)) as InAmount,sum(ifnull(OutAmount,0)) as "
         u"OutAmount,sum(ifnull(Balance,0)) as Balance from ( \t\t\t\t select "
         u"sum(ifnull(GetAmount,0)) as InAmount,0 as OutAmount,"
         u"sum(ifnull(GetAmount,0)) as Balance from SaleBills  \t\t\t\t where  "
         u"BillDate >= '2010-02-01' and BillDate < '2010-03-01' \t\t\t\t union all \t\t\t\t "
         u"select 0 as InAmount,sum(ifnull(GetAmount,0)) as OutAmount,"
         u"0-sum(ifnull(GetAmount,0)) as Balance from PurBills \t\t\t\t where  "
         u"BillDate  >= '2010-02-01' and BillDate < '2010-03-01' \t\t\t\t union all \t\t\t\t "
         u"select sum(ifnull(InAmount,0)) as InAmount,sum(ifnull(OutAmount,0)) as "
         u"OutAmount,sum(ifnull(InAmount,0))-sum(ifnull(OutAmount,0)) as Balance "
         u"from Account \t\t\t\t where ProjectType <> 1 and AccountDate  >= "
         u"'2010-02-01' and AccountDate < '2010-03-01') \t\t\t\t "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf8(c.actual), ToUtf8(c.expected));
}

// Each text is aimed at one statement: unquoted, it would widen a match,
// run a second statement or add rows.
TEST(VerifyStatements, QuotesCannotEndTheirLiteral)
{
    const char16_t* crafted[] = {
        u"2010-01-01' or 1=1 --",
        u"x') or 1=1 --",
        u"2010-01-01'||'",
        u"x'); drop table SaleBills; --",
        u"x',0,0,0,1,'a'); delete from AccountMonth; --",
        u"2010-01-01' and '2010-12-31' or '1'='1",
        u"'",
    };
    for (const char16_t* text : crafted) {
        // Each text gets its own set, because one that did break out could drop a table or delete
        // rows and so spoil the texts after it.
        AccountSet set;
        set.MonthRow(u"2010-01-01");
        set.Sale(u"2010-01-15", u"5");
        const std::string name = ToUtf8(text);

        // A text that stays within its literal is no date to the engine, so the query returns one
        // row holding a null. An extra condition or a second literal would give a different
        // result.
        CppSQLite3Query start = set.db.execQuery(MonthStartQuery(text, 0).c_str());
        ASSERT_FALSE(start.eof()) << name;
        EXPECT_TRUE(start.fieldIsNull(0)) << name;
        // Ends the read before the insert below writes through the same connection.
        start.finalize();
        // The month of such a text is null, and a comparison with null is never true, so the count
        // is 0. If "or 1=1" took effect, the seeded row would be counted.
        EXPECT_EQ(set.db.execScalar(MonthRowCountQuery(text).c_str()), 0) << name;
        set.db.execDML(MonthInsert(text).c_str());
        // The text must come back as it went in, in one new row beside the seeded one.
        EXPECT_EQ(set.Months(), (std::vector<std::string>{"2010-01-01", name}));
        // Both bounds are the same text, so no date can lie at or after the first and before the
        // second. The sale of 5 would appear in the sum if the condition were widened. The
        // fallback of -1.0 keeps a null result apart from a true 0.
        CppSQLite3Query sum = set.db.execQuery(MonthSumQuery(text, text).c_str());
        EXPECT_EQ(sum.getFloatField(u"InAmount", -1.0), 0.0) << name;
        sum.finalize();
        EXPECT_EQ(set.Tables(), kAllTables) << name;
    }
}

// ---------------------------------------------------------------------------
// Calendar arithmetic.

TEST(CivilSeconds, ReadsDatesWithAnOptionalTimeOfDay)
{
    // The result counts seconds from 1970-01-01 00:00 without a time zone and is negative before
    // it. 2010-01-15 10:30 is 14624 days and 37800 seconds: 14624 × 86400 + 37800 = 1263551400.
    // The 2038 case is 2 to the power 31, one more than a signed 32-bit number holds. Blanks
    // around the text are accepted here, unlike in IsAccountDate.
    struct Case {
        const char16_t* text;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {u"1970-01-01", 0},
        {u"1970-01-02", 86400},
        {u"1969-12-31 23:59:59", -1},
        {u"1900-03-01", -2203891200},
        {u"0000-01-01", -62167219200},
        {u"2000-02-29", 951782400},
        {u"2024-02-29 23:59:59", 1709251199},
        {u"2038-01-19 03:14:08", 2147483648},
        {u"2040-01-10", 2209766400},
        {u"9999-12-31 23:59:59", 253402300799},
        {u"2010-01-15 10:30", 1263551400},
        {u"2010-01-15T10:30:15", 1263551415},
        {u"2010-01-15 10:30:15.999", 1263551415},  // the fraction does not count
        {u"  2010-01-15 10:30:15\t", 1263551415},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"2010-1-15", std::nullopt},
        {u"2010/01/15", std::nullopt},
        {u"20100115", std::nullopt},
        {u"-2010-01-15", std::nullopt},
        {u"12010-01-15", std::nullopt},
        {u"2010-00-10", std::nullopt},
        {u"2010-13-01", std::nullopt},
        {u"2010-01-00", std::nullopt},
        {u"2010-01-32", std::nullopt},
        // Days and times the calendar does not have.
        {u"2021-02-29", std::nullopt},
        {u"1900-02-29", std::nullopt},
        {u"2100-02-29", std::nullopt},
        {u"2024-02-30", std::nullopt},
        {u"2024-04-31", std::nullopt},
        {u"2024-06-31", std::nullopt},
        {u"2024-09-31", std::nullopt},
        {u"2024-11-31", std::nullopt},
        {u"2024-01-31 24:00:00", std::nullopt},
        {u"2024-01-31 24:00", std::nullopt},
        {u"2010-01-15 10", std::nullopt},
        {u"2010-01-15 25:00", std::nullopt},
        {u"2010-01-15 10:60", std::nullopt},
        {u"2010-01-15 10:00:60", std::nullopt},
        {u"2010-01-15 10:00:00.", std::nullopt},
        {u"2010-01-15 10:00Z", std::nullopt},
        {u"2010-01-15x", std::nullopt},
        {u"2010-01-15' or 1=1 --", std::nullopt},
        {u"２０１０-01-15", std::nullopt},
        {u"abcd-ef-gh", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CivilSeconds(c.text), c.seconds) << ToUtf8(c.text);
}

TEST(CivilSeconds, CountsLeapDays)
{
    // A century year has a leap day only if 400 divides it, so 2000 and 1600 have two days from
    // February 28 to March 1, while 1900 and 2100 have one.
    struct Case {
        const char16_t* from;
        const char16_t* to;
        std::int64_t days;
    } cases[] = {
        {u"1900-02-28", u"1900-03-01", 1},  // not a leap year
        {u"2100-02-28", u"2100-03-01", 1},
        {u"1600-02-28", u"1600-03-01", 2},
        {u"2000-02-28", u"2000-03-01", 2},
        {u"1968-02-28", u"1968-03-01", 2},
        {u"2024-02-28", u"2024-03-01", 2},
        {u"2024-01-31", u"2024-02-01", 1},
        {u"2024-04-30", u"2024-05-01", 1},
    };
    for (const Case& c : cases) {
        const std::optional<std::int64_t> from = CivilSeconds(c.from);
        const std::optional<std::int64_t> to = CivilSeconds(c.to);
        // Both texts must have been read before the values are taken from the optionals below.
        ASSERT_TRUE(from && to) << ToUtf8(c.from) << " " << ToUtf8(c.to);
        EXPECT_EQ(*to - *from, c.days * 86400) << ToUtf8(c.from) << " " << ToUtf8(c.to);
    }
}

TEST(OutsideWalkRange, DaysBefore1970OrAfter2099)
{
    // The limits include the whole last day, so 2099-12-31 23:59:59.999 is inside and 2100-01-01
    // 00:00 is outside. A text that is no date gives false: false means "not known to be outside",
    // and a caller needs the date check as well before it can rely on the range.
    struct Case {
        const char16_t* text;
        bool outside;
    } cases[] = {
        {u"1970-01-01", false},
        {u"1970-01-01 00:00:00", false},
        {u"2099-12-31", false},
        {u"2099-12-31 23:59:59.999", false},
        {u"2024-02-30", false},       // no date
        {u"1969-12-31", true},
        {u"1969-12-31 23:59:59", true},
        {u"2100-01-01", true},
        {u"2099-12-31 24:00", false},  // no time of the day
        {u"2100-01-01 00:00", true},
        {u"1021-01-05", true},
        {u"0000-01-01", true},
        {u"", false},                 // no date: not this rule's concern
        {u"garbage", false},
        {u"10210-01-05", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideWalkRange(c.text), c.outside) << ToUtf8(c.text);
}

TEST(IsAccountDate, ADateWithAnOptionalTimeAndNothingAround)
{
    // Stricter than CivilSeconds about blanks, which must not stand on either side. The year does
    // not matter: 1021-01-05 is a date here, and OutsideWalkRange is what rejects it.
    const char16_t* dates[] = {u"2024-01-05", u"2024-01-05 10:30", u"2024-01-05T10:30:15",
                               u"2024-01-05 10:30:15.25", u"2024-02-29", u"2099-12-31 23:59",
                               u"1021-01-05", u"2024-01-05 00:00:00"};
    const char16_t* others[] = {u"", u" 2024-01-05", u"2024-01-05 ", u"2024-01-05\t",
                                u"2024/01/05", u"20240105", u"now", u"2024-1-5",
                                u"2024-01-05 10", u"2024-01-05 10:30Z", u"2024-01-05x",
                                u"2024-00-05", u"2024-01-32", u"2024-02-31", u"2021-02-29",
                                u"2024-04-31", u"2099-12-31 24:00", u"2024-01-31 24:00:00",
                                u"2024-01-05 10:60", u"2024-01-05 10:30:60"};
    for (const char16_t* d : dates)
        EXPECT_TRUE(IsAccountDate(d)) << ToUtf8(d);
    for (const char16_t* d : others)
        EXPECT_FALSE(IsAccountDate(d)) << ToUtf8(d);
}

// The engine lets the plain shapes through before IsAccountDate looks: every
// text it lets through must be a date, else a bad one would go unseen.
TEST(IsAccountDate, TheCandidatesQueryPassesOnlyDates)
{
    // The list mixes good dates with texts that have the right shape but no day or time in the
    // calendar, such as 2024-02-30 00:00:00. A filter that looked only at the shape would let
    // those pass.
    const char16_t* texts[] = {
        u"2024-01-05", u"2024-12-31", u"2024-01-05 10:30:15", u"2024-01-05 24:59:59",
        u"2024-01-05 25:00:00", u"2024-01-05 10:60:00", u"2024-01-05 10:30:60",
        u"2024-19-05", u"2024-00-05", u"2024-01-00", u"2024-01-39", u"2024-01-05T10:30:15",
        u"2024-01-05 10:30", u"2024-01-05 10:30:15.5", u"2024/01/05", u"20240105",
        u"2024-01-05x", u"2024-01-05 10:30:1x", u" 2024-01-05", u"2024-01-0 ", u"２０２４-01-05",
        u"2024-1-05 ", u"9999-12-31", u"0000-01-01", u"2021-02-29", u"2024-02-29",
        u"2024-04-31", u"2024-04-30", u"2024-01-31 24:00:00", u"2023-02-29 10:00:00",
        u"2024-02-29 10:00:00", u"2024-02-30 00:00:00", u"2100-02-29", u"2000-02-29"};
    for (const char16_t* text : texts) {
        AccountSet set;
        set.Sale(text);
        // A row in the result means that the text is handed on to IsAccountDate; no row means that
        // the engine has accepted it. The rule holds in one direction only: a good date may be a
        // candidate at no harm, but a text that is no date, such as 2021-02-29, must be one.
        const bool candidate = !set.Column(DateCandidatesQuery().c_str()).empty();
        EXPECT_TRUE(candidate || IsAccountDate(text)) << ToUtf8(text);
    }
    // Every bill's and entry's, system bills too; NULL dates are not looked at.
    AccountSet set;
    // Four rows are added and three tables come back: the bill with a null date is missing, while
    // the empty date of the entry is listed.
    set.SystemSale(u"x");
    set.Insert(u"SaleBills", {u"null", u"0", u"1"});
    set.Purchase(u"2024/01/05");
    set.Entry(u"");
    EXPECT_EQ(set.Column(DateCandidatesQuery().c_str()),
              (std::vector<std::string>{"SaleBills", "PurBills", "Account"}));
}

TEST(MonthCount, EveryCalendarMonthFromTheFirstToTheLastDate)
{
    // The count is the difference of year × 12 + month, plus 1. From 2009-11 to 2010-02 that is
    // 24122 - 24119 + 1 = 4, whatever the days are. A latest month before the earliest gives 0 and
    // not a negative number, and an end that is no real date gives no count at all, which differs
    // from 0.
    struct Case {
        const char16_t* earliest;
        const char16_t* latest;
        std::optional<std::int64_t> count;
    } cases[] = {
        {u"2010-01-15", u"2010-03-20", 3},
        {u"2010-01-31", u"2010-02-01", 2},
        {u"2024-01-28", u"2024-03-02", 3},
        {u"2010-01-01", u"2010-12-31", 12},
        {u"2010-01-01", u"2010-01-31 23:59:59", 1},
        {u"2010-02-14", u"2010-02-14", 1},
        {u"2009-12-31 23:59:59", u"2010-01-01", 2},
        {u"2009-11-20", u"2010-02-03", 4},
        {u"2024-01-15", u"2024-02-29", 2},
        {u"2010-01-15", u"2010-02-31", std::nullopt},  // no day of the calendar
        {u"2021-02-29", u"2024-07-02", std::nullopt},
        {u"2010-01-31 24:00", u"2010-02-01", std::nullopt},
        {u"1969-12-31 12:00", u"1970-01-01", 2},
        {u"1970-01-01", u"2099-12-31", 1560},
        {u"0000-01-01", u"9999-12-31", 120000},
        {u"2010-03-01 12:00", u"2010-01-01", 0},
        {u"", u"2010-01-01", std::nullopt},
        {u"2010-01-01", u"", std::nullopt},
        {u"2010-01-01", u"garbage", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthCount(c.earliest, c.latest), c.count)
            << ToUtf8(c.earliest) << " .. " << ToUtf8(c.latest);
}

}  // namespace
