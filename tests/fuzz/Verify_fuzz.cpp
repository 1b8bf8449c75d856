// The account data verification on small account sets made from the input:
// dates and amounts of every kind the host product's files may hold (NULLs,
// texts in number columns, impossible dates, quotes, ';', "--" and "/*" in
// date texts), in tables with and without declared types. It must complete
// or fail with its error, run none but its own statements, leave the bills
// and entries alone, keep every month row that was there and, when it
// completes, leave each month row with its own month's sums.
#include "AccountVerifier.h"
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzSqlite.h"
#include "SqlText.h"
#include "Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Walking a long span costs a few statements per month: beyond ten years an
// input only repeats what the shorter spans show.
constexpr std::int64_t kMaxMonths = 120;
constexpr int kMaxRecords = 12;

const char16_t kUntyped[] =
    u"create table SaleBills(BillDate, IsSystem, GetAmount);"
    u"create table PurBills(BillDate, IsSystem, GetAmount);"
    u"create table Account(AccountDate, InAmount, OutAmount, ProjectType);"
    u"create table AccountMonth(AccountMonthID INTEGER PRIMARY KEY, Month, InAmount,"
    u" OutAmount, Balance, SettleAcctID, SettleAcctName);"
    u"create table SettleAcct(SettleAcctID, CurAmount);";

// The declared types of the product's own files (see res/demo).
const char16_t kTyped[] =
    u"create table SaleBills(BillDate TEXT, IsSystem INTEGER, GetAmount REAL);"
    u"create table PurBills(BillDate TEXT, IsSystem INTEGER, GetAmount REAL);"
    u"create table Account(AccountDate TEXT, InAmount REAL, OutAmount REAL,"
    u" ProjectType INTEGER);"
    u"create table AccountMonth(AccountMonthID INTEGER PRIMARY KEY AUTOINCREMENT,"
    u" Month TEXT NOT NULL, InAmount REAL, OutAmount REAL, Balance REAL,"
    u" SettleAcctID INTEGER, SettleAcctName TEXT);"
    u"create table SettleAcct(SettleAcctID INTEGER PRIMARY KEY, CurAmount REAL);";

// Texts that would end a literal, a statement or the rest of a statement
// if a date were pasted into one unquoted.
const char16_t* const kCrafted[] = {
    u"'",           u"''",     u"';",   u"'); drop table SettleAcct; --",
    u"' or 1=1 --", u"' || '", u"/*",   u"*/",
    u"--",          u";",      u"\r\n", u" ",
    u"%s",          u"%d",     u"\\",   u"\"",
};

std::u16string Literal(std::u16string_view text)
{
    return u"'" + QuoteText(text) + u"'";
}

// The pieces in order. The input is read while the pieces are made, and
// the elements of a braced list are made left to right, unlike the operands
// of a + chain, whose order each compiler chooses: the same input must make
// the same account set with every compiler.
std::u16string Join(std::initializer_list<std::u16string> pieces)
{
    std::u16string out;
    for (const std::u16string& piece : pieces)
        out += piece;
    return out;
}

std::u16string Two(unsigned n)
{
    return FormatInt(n / 10) + FormatInt(n % 10);
}

std::u16string DateText(FuzzInput& in, int baseYear)
{
    return Join({FormatInt(baseYear + static_cast<int>(in.below(4))), u"-", Two(1 + in.below(12)), u"-",
                 Two(1 + in.below(31))});
}

std::u16string DateValue(FuzzInput& in, int baseYear)
{
    switch (in.below(10)) {
        case 3:
            return Literal(Join({DateText(in, baseYear), u" ", Two(in.below(25)), u":", Two(in.below(61)),
                                 u":", Two(in.below(61))}));
        case 4:
            return u"null";
        case 5:
            return FormatInt(in.byte());
        case 6:
            return Literal(FromUtf8(in.bytes(16)));
        case 7:
            return Literal(Join({DateText(in, baseYear), kCrafted[in.below(std::size(kCrafted))]}));
        case 8:
            return Literal(Join({kCrafted[in.below(std::size(kCrafted))], DateText(in, baseYear)}));
        case 9:
            return FormatFixed(2455000 + in.byte() * 7.25, 2);  // a Julian day number
        default:
            return Literal(DateText(in, baseYear));
    }
}

std::u16string Amount(FuzzInput& in)
{
    switch (in.below(9)) {
        case 0:
            return FormatInt(static_cast<int>(in.byte()) - 100);
        case 1:
            return FormatFixed(in.byte() * 1.37, 2);
        case 2:
            return u"null";
        case 3:
            return u"'12.5'";
        case 4:
            return Literal(FromUtf8(in.bytes(8)));
        case 5:
            return in.below(2) ? u"9223372036854775807" : u"-9223372036854775808";
        case 6:
            return in.below(2) ? u"1e308" : u"-1e308";
        case 7:
            return u"x'00'";
        default:
            return FormatInt(in.byte());
    }
}

std::u16string Flag(FuzzInput& in)
{
    const char16_t* const flags[] = {u"0", u"0", u"1", u"2", u"null", u"'1'", u"'0'"};
    return flags[in.below(std::size(flags))];
}

// Mostly the engine's choice; now and then one of the ids a damaged or
// hand-edited file may hold.
std::u16string MonthId(FuzzInput& in)
{
    const char16_t* const odd[] = {u"0", u"-1", u"2147483647", u"2147483648", u"4294967297",
                                   u"9223372036854775807"};
    switch (in.below(8)) {
    case 0: return FormatInt(1 + in.byte());
    case 1: return odd[in.below(std::size(odd))];
    default: return u"null";
    }
}

// One record per step; a record the table refuses (a duplicate id, a NULL
// month in a NOT NULL column) is left out.
void AddRecord(CppSQLite3DB& db, FuzzInput& in, int baseYear)
{
    std::u16string sql;
    switch (in.below(5)) {
        case 0:
            sql = Join({u"insert into SaleBills values(", DateValue(in, baseYear), u",", Flag(in), u",",
                        Amount(in), u")"});
            break;
        case 1:
            sql = Join({u"insert into PurBills values(", DateValue(in, baseYear), u",", Flag(in), u",",
                        Amount(in), u")"});
            break;
        case 2:
            sql = Join({u"insert into Account values(", DateValue(in, baseYear), u",", Amount(in), u",",
                        Amount(in), u",", Flag(in), u")"});
            break;
        case 3:
            sql = Join({u"insert into AccountMonth values(", MonthId(in), u",", DateValue(in, baseYear), u",",
                        Amount(in), u",7.77,", Amount(in), u",1,'现金')"});
            break;
        default:
            sql = u"update SettleAcct set CurAmount=" + Amount(in) + u" where SettleAcctID=1";
            break;
    }
    try {
        db.execDML(sql.c_str());
    } catch (const CppSQLite3Exception&) {
    }
}

std::vector<std::string> Rows(CppSQLite3DB& db, const std::u16string& sql)
{
    std::vector<std::string> rows;
    for (CppSQLite3Query q = db.execQuery(sql.c_str()); !q.eof(); q.nextRow())
        rows.push_back(ToUtf8(q.fieldValue(0)));
    return rows;
}

// What the verification must not change, as exact values.
std::vector<std::string> Untouched(CppSQLite3DB& db)
{
    std::vector<std::string> all;
    const char16_t* const queries[] = {
        u"select type||name||sql from sqlite_master order by name",
        u"select quote(BillDate)||quote(IsSystem)||quote(GetAmount) from SaleBills order by rowid",
        u"select quote(BillDate)||quote(IsSystem)||quote(GetAmount) from PurBills order by rowid",
        u"select quote(AccountDate)||quote(InAmount)||quote(OutAmount)||quote(ProjectType) "
        u"from Account order by rowid",
        u"select quote(SettleAcctID)||quote(CurAmount) from SettleAcct "
        u"where SettleAcctID is not 1 order by rowid",
        u"select count(*) from SettleAcct",
    };
    for (const char16_t* q : queries) {
        const std::vector<std::string> rows = Rows(db, q);
        all.insert(all.end(), rows.begin(), rows.end());
        all.push_back("|");
    }
    return all;
}

std::vector<std::string> MonthKeys(CppSQLite3DB& db)
{
    return Rows(db, u"select AccountMonthID||' '||quote(Month) from AccountMonth order by 1");
}

std::vector<std::string> Amounts(CppSQLite3DB& db)
{
    return Rows(db,
                u"select quote(AccountMonthID)||quote(Month)||quote(InAmount)||"
                u"quote(OutAmount)||quote(Balance)||' '||"
                u"(select group_concat(quote(CurAmount)) from SettleAcct) "
                u"from AccountMonth order by AccountMonthID");
}

std::optional<std::int64_t> SpanMonths(CppSQLite3DB& db)
{
    CppSQLite3Query q = db.execQuery(kSpanQuery);
    return MonthCount(q.fieldValue(u"BillMinDate"), q.fieldValue(u"BillMaxDate"));
}

// Every statement the engine ran is one of the verification's own.
void CheckTraced(const std::vector<std::string>& traced)
{
    const char* const own[] = {
        "BEGIN EXCLUSIVE;",
        "COMMIT;",
        "ROLLBACK;",
        "select 'SaleBills',d,quote(d),typeof(d) from (select distinct BillDate as d from ",
        "select Min(BillDate) as BillMinDate,",
        "select Date('",
        "SELECT COUNT(*) FROM [AccountMonth]\t\t\t\tWHERE strftime(",
        "insert into [AccountMonth]([Month],",
        "SELECT AccountMonthID,date(Month,",
        "select sum(ifnull(InAmount,0)) as InAmount,",
        "Update AccountMonth set InAmount=",
        ("Update SettleAcct set CurAmount=(select ifnull(sum(Balance),0) from AccountMonth) "
         "where SettleAcctID=1;"),
        "select sum(Balance) as Total from AccountMonth;",
        "select StartDay, quote(AccountMonthID) from (select date(Month,'start of month') as ",
        "with MonthRange(FirstDay, NextDay) as materialized (select date(Month,",
    };
    for (const std::string& text : traced) {
        bool known = false;
        for (const char* prefix : own)
            known = known || text.rfind(prefix, 0) == 0;
        if (!known)
            std::fprintf(stderr, "not a statement of the verification: %s\n", text.c_str());
        FUZZ_CHECK(known);
    }
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 0.006 + 1e-12 * std::fabs(b);
}

// Every month row holds its own month's sums (to the cent it was written with).
void CheckMonthAmounts(CppSQLite3DB& db)
{
    CppSQLite3Query rows = db.execQuery(
        u"SELECT AccountMonthID, ifnull(date(Month,'start of month'), '') as StartDay, "
        u"ifnull(date(Month,'start of month','+1 month'), '') as NextDay, "
        u"InAmount, OutAmount, Balance from AccountMonth");
    for (; !rows.eof(); rows.nextRow()) {
        CppSQLite3Query sum = db.execQuery(
            MonthSumQuery(rows.fieldValue(u"StartDay"), rows.fieldValue(u"NextDay")).c_str());
        const char16_t* const columns[] = {u"InAmount", u"OutAmount", u"Balance"};
        for (const char16_t* column : columns) {
            const double stored = rows.getFloatField(column, -1.0);
            const double expected = sum.getFloatField(column, 0.0);
            if (!Near(stored, expected))
                std::fprintf(stderr, "month %s: %s is %.2f, its sum %.2f\n",
                             ToUtf8(rows.fieldValue(0)).c_str(), ToUtf8(column).c_str(), stored,
                             expected);
            FUZZ_CHECK(Near(stored, expected));
        }
    }
}

// The bills' and entries' dates that are no day of the calendar (nor NULL).
std::int64_t UnreadableDates(CppSQLite3DB& db)
{
    std::int64_t count = 0;
    const char16_t* const dates[] = {
        u"select BillDate, typeof(BillDate) from SaleBills where BillDate is not null",
        u"select BillDate, typeof(BillDate) from PurBills where BillDate is not null",
        u"select AccountDate, typeof(AccountDate) from Account where AccountDate is not null"};
    for (const char16_t* sql : dates)
        for (CppSQLite3Query q = db.execQuery(sql); !q.eof(); q.nextRow())
            count += std::u16string_view(q.fieldValue(1)) != u"text" || !IsAccountDate(q.fieldValue(0));
    return count;
}

bool Verify(CppSQLite3DB& db)
{
    const std::vector<std::string> before = Amounts(db);
    const bool cashAccount =
        db.execScalar(u"select count(*) from SettleAcct where SettleAcctID=1") > 0;
    fuzz::ResetBudget();
    fuzz::StartTrace();
    bool completed = true;
    try {
        const VerifyOutcome outcome = VerifyAccounts(db);
        FUZZ_CHECK(outcome.bCashSet == cashAccount);
        FUZZ_CHECK(outcome.nUncountedSystemBills >= 0);
    } catch (const AccountVerifyError& e) {
        FUZZ_CHECK(!e.statement().empty());
        completed = false;
    } catch (const AccountDateOutOfRange& e) {
        FUZZ_CHECK(OutsideWalkRange(e.date()));
        completed = false;
    } catch (const AccountDateUnreadable& e) {
        FUZZ_CHECK(!e.value().empty() && !e.table().empty());
        completed = false;
    } catch (const AccountSumNotFinite& e) {
        FUZZ_CHECK(!e.month().empty());
        completed = false;
    } catch (const AccountTotalNotFinite&) {
        completed = false;
    } catch (const AccountMonthDuplicated& e) {
        FUZZ_CHECK(e.month().rowIds.size() > 1);
        completed = false;
    }
    CheckTraced(fuzz::TracedStatements());
    // All or nothing: a run that did not complete changed nothing.
    fuzz::ResetBudget();
    FUZZ_CHECK(completed || Amounts(db) == before);
    // A run completes only where every date is a day of the calendar and
    // every month has one row.
    FUZZ_CHECK(!completed || (UnreadableDates(db) == 0 && DuplicateMonths(db).empty()));
    return completed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::BoundEveryConnection();
    FuzzInput in(data, size);
    CppSQLite3DB db;
    db.open(u":memory:");
    db.execDML(in.below(2) ? kTyped : kUntyped);
    db.execDML(u"insert into SettleAcct values (1, 12.34), (2, 55);");
    const int baseYear = 1960 + static_cast<int>(in.below(160));
    for (int i = 0; i < kMaxRecords && !in.done(); ++i)
        AddRecord(db, in, baseYear);
    const std::optional<std::int64_t> months = SpanMonths(db);
    if (months && *months > kMaxMonths)
        return 0;

    const std::vector<std::string> untouched = Untouched(db);
    const std::vector<std::string> keysBefore = MonthKeys(db);
    db.execDML(u"create temp table OldMonths as select AccountMonthID as id from AccountMonth");
    const bool completed = Verify(db);
    FUZZ_CHECK(Untouched(db) == untouched);

    // The rows that were there stay; the walk adds only first days of months,
    // at most one per month of the span.
    const std::vector<std::string> keysAfter = MonthKeys(db);
    FUZZ_CHECK(keysAfter.size() >= keysBefore.size());
    for (const std::string& key : keysBefore)
        FUZZ_CHECK(std::find(keysAfter.begin(), keysAfter.end(), key) != keysAfter.end());
    const std::int64_t added = static_cast<std::int64_t>(keysAfter.size() - keysBefore.size());
    FUZZ_CHECK(added == 0 || (months && added <= *months));
    const std::u16string newRows =
        u"select count(*) from AccountMonth where AccountMonthID not in (select id from OldMonths)";
    FUZZ_CHECK(db.execScalar(newRows.c_str()) == added);
    const std::u16string notFirstDays =
        newRows +
        u" and not (Month glob '[0-9][0-9][0-9][0-9]-[0-9][0-9]-01' and "
        u"date(Month) is Month)";
    FUZZ_CHECK(db.execScalar(notFirstDays.c_str()) == 0);
    if (!completed)
        return 0;

    FUZZ_CHECK(db.execScalar(u"select count(*) from SettleAcct where SettleAcctID=1 and "
                             u"CurAmount is not (select ifnull(sum(Balance),0) from AccountMonth)") == 0);
    CheckMonthAmounts(db);
    // A second run finds nothing to add or change.
    const std::vector<std::string> amounts = Amounts(db);
    FUZZ_CHECK(Verify(db));
    FUZZ_CHECK(Amounts(db) == amounts);
    return 0;
}
