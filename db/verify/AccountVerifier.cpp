#include "AccountVerifier.h"

#include "SqlText.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

// The statements are sent exactly as written here, tabs and double blanks
// included: keep them byte for byte.
const char16_t kSpanQuery[] =
    u"select Min(BillDate) as BillMinDate,Max(BillDate) as BillMaxDate from "
    u"(select BillDate from SaleBills Where IsSystem=0\tunion all\t"
    u"select BillDate from PurBills Where IsSystem=0\tunion all "
    u"select AccountDate from Account)";

const char16_t kMonthListQuery[] =
    u"SELECT AccountMonthID,date(Month,'start of month') as StartDay,"
    u"date(Month,'start of month','+1 month','-1 day') as LastDay,"
    u"date(Month,'start of month','+1 month') as NextDay from AccountMonth;";

// The total is read first, to be checked as the months' sums are; an
// account set without month rows has a total of 0, not NULL.
const char16_t kSettleTotalQuery[] = u"select sum(Balance) as Total from AccountMonth;";

const char16_t kSettleTotalUpdate[] =
    u"Update SettleAcct set CurAmount=(select ifnull(sum(Balance),0) from AccountMonth) "
    u"where SettleAcctID=1;";

// The rows of each month that has more than one, the months as the
// recompute reads them (a row whose Month is no date is in no month).
const char16_t kDuplicateMonthsQuery[] =
    u"select StartDay, quote(AccountMonthID) from (select date(Month,'start of month') as "
    u"StartDay, AccountMonthID, rowid as RowNo from AccountMonth) where StartDay in "
    u"(select date(Month,'start of month') as d from AccountMonth where d is not null "
    u"group by d having count(*) > 1) order by StartDay, RowNo;";

// The bills the span leaves out whose date lies in no month row's month,
// exactly as the month sums compare their dates (each month's bounds worked
// out once, not once per bill).
const char16_t kUncountedSystemBillsQuery[] =
    u"with MonthRange(FirstDay, NextDay) as materialized (select date(Month,'start of month'), "
    u"date(Month,'start of month','+1 month') from AccountMonth) "
    u"select count(*) from (select BillDate as d from SaleBills where IsSystem is not 0 "
    u"union all select BillDate from PurBills where IsSystem is not 0) where not exists "
    u"(select 1 from MonthRange where d >= FirstDay and d < NextDay);";

// EXCLUSIVE: the lock the commit needs, taken before any work (a reader
// still holding the file would otherwise make the commit fail after it).
const char16_t kBeginVerify[] = u"BEGIN EXCLUSIVE;";
const char16_t kCommitVerify[] = u"COMMIT;";
const char16_t kRollbackVerify[] = u"ROLLBACK;";

namespace {

const char16_t kMonthStartTemplate[] = u"select Date('%s','start of month','+%d month')";

const char16_t kMonthRowCountTemplate[] =
    u"SELECT COUNT(*) FROM [AccountMonth]\t\t\t\t"
    u"WHERE strftime('%%Y-%%m', [Month])= strftime('%%Y-%%m','%s')";

const char16_t kMonthInsertTemplate[] =
    u"insert into [AccountMonth]([Month],[InAmount],[OutAmount],[Balance],"
    u"[SettleAcctID],[SettleAcctName]) \t\t\t\t\t"
    u"values ('%s',%.08lf,%.08lf,%.08lf,1,'现金');";

const char16_t kMonthSumTemplate[] =
    u"select sum(ifnull(InAmount,0)) as InAmount,sum(ifnull(OutAmount,0)) as OutAmount,"
    u"sum(ifnull(Balance,0)) as Balance from ( \t\t\t\t "
    u"select sum(ifnull(GetAmount,0)) as InAmount,0 as OutAmount,"
    u"sum(ifnull(GetAmount,0)) as Balance from SaleBills  \t\t\t\t "
    u"where  BillDate >= '%s' and BillDate < '%s' \t\t\t\t union all \t\t\t\t "
    u"select 0 as InAmount,sum(ifnull(GetAmount,0)) as OutAmount,"
    u"0-sum(ifnull(GetAmount,0)) as Balance from PurBills \t\t\t\t "
    u"where  BillDate  >= '%s' and BillDate < '%s' \t\t\t\t union all \t\t\t\t "
    u"select sum(ifnull(InAmount,0)) as InAmount,sum(ifnull(OutAmount,0)) as OutAmount,"
    u"sum(ifnull(InAmount,0))-sum(ifnull(OutAmount,0)) as Balance from Account \t\t\t\t "
    u"where ProjectType <> 1 and AccountDate  >= '%s' and AccountDate < '%s') \t\t\t\t ";

const char16_t kMonthUpdateTemplate[] =
    u"Update AccountMonth set InAmount=%.02f,OutAmount=%.02f,Balance=%.02f "
    u"where AccountMonthID=%d;";

}  // namespace

std::u16string MonthStartQuery(std::u16string_view earliest, std::int64_t i)
{
    return FormatSql(kMonthStartTemplate, {QuoteText(earliest), FormatInt(i)});
}

std::u16string MonthRowCountQuery(std::u16string_view month)
{
    return FormatSql(kMonthRowCountTemplate, {QuoteText(month)});
}

std::u16string MonthInsert(std::u16string_view month)
{
    const std::u16string zero = FormatFixed(0.0, 8);
    return FormatSql(kMonthInsertTemplate, {QuoteText(month), zero, zero, zero});
}

std::u16string MonthSumQuery(std::u16string_view firstDay, std::u16string_view nextFirstDay)
{
    const std::u16string first = QuoteText(firstDay);
    const std::u16string next = QuoteText(nextFirstDay);
    return FormatSql(kMonthSumTemplate, {first, next, first, next, first, next});
}

namespace {

// The date shapes nearly every account set holds, checked by the engine
// itself so that their rows never reach IsAccountDate: "YYYY-MM-DD" and
// "YYYY-MM-DD HH:MM:SS" that the engine writes back unchanged once it has
// counted them (its "+0 days"), so that a day or time the calendar does not
// have, which it moves on, is no plain date. Every text passing this is
// IsAccountDate.
std::u16string PlainDate(const std::u16string& d)
{
    const std::u16string digits4 = u"[0-9][0-9][0-9][0-9]";
    const std::u16string day = digits4 + u"-[0-1][0-9]-[0-3][0-9]";
    return u"(typeof(" + d + u")='text' and ((length(" + d + u")=10 and " + d + u" glob '" + day +
           u"' and date(" + d + u",'+0 days') is " + d + u") or (length(" + d + u")=19 and " + d +
           u" glob '" + day + u" [0-2][0-9]:[0-5][0-9]:[0-5][0-9]' and datetime(" + d +
           u",'+0 days') is " + d + u")))";
}

// Each distinct date once (the date index gives them cheaply).
std::u16string DateCandidates(const std::u16string& table, const std::u16string& column)
{
    return u"select '" + table + u"',d,quote(d),typeof(d) from (select distinct " + column +
           u" as d from " + table + u") where d is not null and not " + PlainDate(u"d");
}

}  // namespace

std::u16string DateCandidatesQuery()
{
    return DateCandidates(u"SaleBills", u"BillDate") + u" union all " +
           DateCandidates(u"PurBills", u"BillDate") + u" union all " +
           DateCandidates(u"Account", u"AccountDate") + u";";
}

std::u16string MonthUpdate(double in, double out, double balance, std::int64_t monthId)
{
    return FormatSql(kMonthUpdateTemplate, {FormatFixed(in, 2), FormatFixed(out, 2),
                                            FormatFixed(balance, 2), FormatInt(monthId)});
}

// ---------------------------------------------------------------------------
// Calendar arithmetic. The month count must not depend on the machine's time
// zone or on a 32-bit time_t: account sets run to 2099 and beyond.

namespace {

// Exactly `count` decimal digits at `pos`.
bool ReadDigits(std::u16string_view text, size_t& pos, size_t count, int& value)
{
    if (text.size() - pos < count)
        return false;
    value = 0;
    for (size_t end = pos + count; pos < end; ++pos) {
        if (text[pos] < u'0' || text[pos] > u'9')
            return false;
        value = value * 10 + (text[pos] - u'0');
    }
    return true;
}

bool ReadChar(std::u16string_view text, size_t& pos, char16_t c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Proleptic Gregorian days since 1970-01-01.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// "YYYY-MM-DD" at the start of `text`, a day of the calendar.
bool ReadDate(std::u16string_view text, size_t& pos, std::int64_t& days)
{
    int y = 0, m = 0, d = 0;
    if (!ReadDigits(text, pos, 4, y) || !ReadChar(text, pos, u'-') ||
        !ReadDigits(text, pos, 2, m) || !ReadChar(text, pos, u'-') ||
        !ReadDigits(text, pos, 2, d))
        return false;
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return false;
    days = DaysFromCivil(y, m, d);
    return true;
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff" up to the end of `text`; a fraction
// of a second is read but does not count. Hour 24, which the engine takes
// for the next day's midnight, is no time of the day.
bool ReadTime(std::u16string_view text, size_t& pos, std::int64_t& seconds)
{
    int h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, pos, 2, h) || !ReadChar(text, pos, u':') ||
        !ReadDigits(text, pos, 2, mi))
        return false;
    if (ReadChar(text, pos, u':')) {
        if (!ReadDigits(text, pos, 2, s))
            return false;
        if (ReadChar(text, pos, u'.')) {
            const size_t digits = pos;
            while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
                ++pos;
            if (pos == digits)
                return false;
        }
    }
    if (pos != text.size() || h > 23 || mi > 59 || s > 59)
        return false;
    seconds = h * 3600 + mi * 60 + s;
    return true;
}

}  // namespace

std::optional<std::int64_t> CivilSeconds(std::u16string_view dateText)
{
    const std::u16string text = TrimSpace(dateText);
    size_t pos = 0;
    std::int64_t days = 0;
    if (!ReadDate(text, pos, days))
        return std::nullopt;
    std::int64_t seconds = 0;
    if (pos < text.size()) {
        if (text[pos] != u' ' && text[pos] != u'T')
            return std::nullopt;
        ++pos;
        if (!ReadTime(text, pos, seconds))
            return std::nullopt;
    }
    return days * 86400 + seconds;
}

namespace {

// Year * 12 + month index of the day `days` after 1970-01-01 (proleptic
// Gregorian, the inverse of DaysFromCivil).
std::int64_t MonthIndexOfDay(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;  // 1..12
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return year * 12 + (month - 1);
}

// Floor division: a time of day before 1970 still belongs to its own day.
std::int64_t DayOf(std::int64_t seconds)
{
    return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
}

}  // namespace

bool IsAccountDate(std::u16string_view dateText)
{
    return !dateText.empty() && !IsSqlSpace(dateText.front()) && !IsSqlSpace(dateText.back()) &&
           CivilSeconds(dateText).has_value();
}

const char16_t kFirstWalkDate[] = u"1970-01-01";
const char16_t kLastWalkDate[] = u"2099-12-31";

bool OutsideWalkRange(std::u16string_view dateText)
{
    const std::optional<std::int64_t> seconds = CivilSeconds(dateText);
    if (!seconds)
        return false;
    const std::int64_t day = DayOf(*seconds);
    return day < DayOf(*CivilSeconds(kFirstWalkDate)) || day > DayOf(*CivilSeconds(kLastWalkDate));
}

std::optional<std::int64_t> MonthCount(std::u16string_view earliest, std::u16string_view latest)
{
    const std::optional<std::int64_t> from = CivilSeconds(earliest);
    const std::optional<std::int64_t> to = CivilSeconds(latest);
    if (!from || !to)
        return std::nullopt;
    const std::int64_t months = MonthIndexOfDay(DayOf(*to)) - MonthIndexOfDay(DayOf(*from)) + 1;
    return months > 0 ? months : 0;
}

// ---------------------------------------------------------------------------
// The verification.

std::vector<DuplicateMonth> DuplicateMonths(CppSQLite3DB& db)
{
    std::vector<DuplicateMonth> months;
    for (CppSQLite3Query q = db.execQuery(kDuplicateMonthsQuery); !q.eof(); q.nextRow()) {
        const std::u16string month = q.fieldValue(0);
        if (months.empty() || months.back().strMonth != month)
            months.push_back({month, {}});
        months.back().rowIds.emplace_back(q.fieldValue(1));
    }
    return months;
}

std::u16string MessageValue(std::u16string_view value)
{
    if (value.size() <= kMessageValueLength)
        return std::u16string(value);
    size_t cut = kMessageValueLength;
    if (value[cut - 1] >= 0xD800 && value[cut - 1] <= 0xDBFF)
        --cut;  // the first half of a pair
    return std::u16string(value.substr(0, cut)) + u"…";
}

AccountDateOutOfRange::AccountDateOutOfRange(std::u16string date)
    : AccountVerifyRefused(u"校验账户数据失败：日期 " + MessageValue(date) + u" 超出 " +
                           kFirstWalkDate + u" 至 " + kLastWalkDate + u" 的范围，未写入任何数据。"),
      m_strDate(std::move(date))
{
}

AccountDateUnreadable::AccountDateUnreadable(std::u16string table, std::u16string value)
    : AccountVerifyRefused(u"校验账户数据失败：" + table + u" 中的日期 " + MessageValue(value) +
                           u" 不是 YYYY-MM-DD 形式的真实日期（其后可带时间），未写入任何数据。"),
      m_strTable(std::move(table)),
      m_strValue(std::move(value))
{
}

AccountSumNotFinite::AccountSumNotFinite(std::u16string month)
    : AccountVerifyRefused(u"校验账户数据失败：月份 " + MessageValue(month) +
                           u" 的金额合计超出数值范围，无法写入，未写入任何数据。"),
      m_strMonth(std::move(month))
{
}

AccountTotalNotFinite::AccountTotalNotFinite()
    : AccountVerifyRefused(u"校验账户数据失败：各月余额的合计超出数值范围，无法写入现金账户，"
                           u"未写入任何数据。")
{
}

std::u16string DuplicateMonthText(const DuplicateMonth& month)
{
    std::u16string ids;
    for (const std::u16string& id : month.rowIds)
        ids += (ids.empty() ? u"" : u"、") + id;
    return u"月份 " + month.strMonth + u" 在 AccountMonth 中有 " +
           FormatInt(static_cast<long long>(month.rowIds.size())) + u" 行（AccountMonthID " +
           MessageValue(ids) + u"）";
}

AccountMonthDuplicated::AccountMonthDuplicated(DuplicateMonth month)
    : AccountVerifyRefused(u"校验账户数据失败：" + DuplicateMonthText(month) +
                           u"，每行都会计入整月的金额，现金会重复计算；请删除多余的行。"
                           u"未写入任何数据。"),
      m_month(std::move(month))
{
}

std::vector<std::u16string> VerifyNotes(const VerifyOutcome& outcome)
{
    std::vector<std::u16string> notes;
    if (outcome.nUncountedSystemBills > 0)
        notes.push_back(FormatInt(outcome.nUncountedSystemBills) +
                        u" 张系统单据不在任何月份中，未计入现金");
    if (!outcome.bCashSet)
        notes.push_back(u"SettleAcct 中没有 SettleAcctID=1 的现金账户，未设置现金金额。");
    return notes;
}

AccountVerifyError::AccountVerifyError(const CppSQLite3Exception& cause, std::u16string statement)
    : CppSQLite3Exception(cause), m_strStatement(std::move(statement))
{
}

namespace {

// Runs everything the wrapper does for one statement; its failure names the
// statement, so the caller can tell which step stopped the run.
template <class Step>
auto Guarded(const std::u16string& statement, Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const AccountVerifyError&) {
        throw;
    } catch (const CppSQLite3Exception& e) {
        throw AccountVerifyError(e, statement);
    }
}

struct Span {
    std::u16string earliest = kFirstWalkDate;
    std::u16string latest = kLastWalkDate;
};

Span ReadSpan(CppSQLite3DB& db)
{
    Span span;
    const std::u16string sql = kSpanQuery;
    Guarded(sql, [&] {
        CppSQLite3Query q = db.execQuery(sql.c_str());
        if (!q.isNull() && !q.eof()) {
            span.earliest = q.fieldValue(u"BillMinDate");
            span.latest = q.fieldValue(u"BillMaxDate");
        }
    });
    return span;
}

// The engine's first day of the i-th month after `earliest`; `current` is
// kept when the query gives no row.
void ReadMonthStart(CppSQLite3DB& db, const std::u16string& earliest, std::int64_t i,
                    std::u16string& current)
{
    const std::u16string sql = MonthStartQuery(earliest, i);
    Guarded(sql, [&] {
        CppSQLite3Query q = db.execQuery(sql.c_str());
        if (!q.isNull() && !q.eof())
            current = q.fieldValue(0);
        q.finalize();
    });
}

void EnsureMonthRow(CppSQLite3DB& db, const std::u16string& month)
{
    const std::u16string count = MonthRowCountQuery(month);
    if (Guarded(count, [&] { return db.execScalar(count.c_str()); }) != 0)
        return;
    const std::u16string insert = MonthInsert(month);
    Guarded(insert, [&] { return db.execDML(insert.c_str()); });
}

// One AccountMonth row for every month of the span. An unreadable span walks
// nothing, and neither does a month the engine cannot name: a row without a
// Month would belong to no month at all.
void WalkMonths(CppSQLite3DB& db, const Span& span, const VerifyProgress& progress)
{
    const std::optional<std::int64_t> count = MonthCount(span.earliest, span.latest);
    if (!count)
        return;
    std::u16string current = span.earliest;
    for (std::int64_t i = 0; i < *count; ++i) {
        if (progress)
            progress(VerifyStage::Walk, i + 1, *count);
        ReadMonthStart(db, span.earliest, i, current);
        if (!current.empty())
            EnsureMonthRow(db, current);
    }
}

// One AccountMonth row as the recompute reads it.
struct AccountMonthRange {
    std::int64_t nMonthID = 0;   // AccountMonthID, all 64 bits; 0 when NULL
    std::u16string strStartDay;  // first day of the month, empty when NULL
    std::u16string strLastDay;   // last day of the month, empty when NULL
    std::u16string strNextDay;   // first day of the next month, empty when NULL
};
using AccountMonthList = std::vector<AccountMonthRange>;

void ReadMonthList(CppSQLite3DB& db, AccountMonthList& monthList)
{
    const std::u16string sql = kMonthListQuery;
    Guarded(sql, [&] {
        CppSQLite3Query q = db.execQuery(sql.c_str());
        if (!q.isNull()) {
            while (!q.eof()) {
                // All 64 bits: an id cut to 32 would update another row.
                monthList.push_back({q.getInt64Field(u"AccountMonthID", 0),
                                     q.getStringField(u"StartDay", u""),
                                     q.getStringField(u"LastDay", u""),
                                     q.getStringField(u"NextDay", u"")});
                q.nextRow();
            }
        }
        q.finalize();
    });
}

// The month as the user knows it: its first day, or its row's id when its
// Month is no date.
std::u16string MonthName(const AccountMonthRange& month)
{
    return month.strStartDay.empty() ? u"AccountMonthID=" + FormatInt(month.nMonthID)
                                     : month.strStartDay;
}

void RecomputeMonth(CppSQLite3DB& db, const AccountMonthRange& month)
{
    const std::u16string sum = MonthSumQuery(month.strStartDay, month.strNextDay);
    double in = 0.0, out = 0.0, balance = 0.0;
    Guarded(sum, [&] {
        CppSQLite3Query q = db.execQuery(sum.c_str());
        if (!q.isNull() && !q.eof()) {
            in = q.getFloatField(u"InAmount", 0.0);
            out = q.getFloatField(u"OutAmount", 0.0);
            balance = q.getFloatField(u"Balance", 0.0);
        }
        q.finalize();
    });
    // "inf" or "nan" in the update would be a column name, not an amount.
    if (!std::isfinite(in) || !std::isfinite(out) || !std::isfinite(balance))
        throw AccountSumNotFinite(MonthName(month));
    const std::u16string update = MonthUpdate(in, out, balance, month.nMonthID);
    Guarded(update, [&] { return db.execDML(update.c_str()); });
}

// The first row the span is taken from whose date is no date, if any.
void RefuseUnreadableDates(CppSQLite3DB& db)
{
    const std::u16string sql = DateCandidatesQuery();
    Guarded(sql, [&] {
        for (CppSQLite3Query q = db.execQuery(sql.c_str()); !q.eof(); q.nextRow())
            if (std::u16string_view(q.fieldValue(3)) != u"text" || !IsAccountDate(q.fieldValue(1)))
                throw AccountDateUnreadable(q.fieldValue(0), q.fieldValue(2));
    });
}

void RefuseDuplicateMonths(CppSQLite3DB& db)
{
    const std::u16string sql = kDuplicateMonthsQuery;
    std::vector<DuplicateMonth> duplicates = Guarded(sql, [&] { return DuplicateMonths(db); });
    if (!duplicates.empty())
        throw AccountMonthDuplicated(std::move(duplicates.front()));
}

// The sum of the balances the total update writes: each month's is finite,
// their sum need not be.
void RefuseInfiniteTotal(CppSQLite3DB& db)
{
    const std::u16string sql = kSettleTotalQuery;
    const double total = Guarded(sql, [&] {
        CppSQLite3Query q = db.execQuery(sql.c_str());
        return q.eof() ? 0.0 : q.getFloatField(u"Total", 0.0);
    });
    if (!std::isfinite(total))
        throw AccountTotalNotFinite();
}

VerifyOutcome RunVerification(CppSQLite3DB& db, const VerifyProgress& progress)
{
    const Span span = ReadSpan(db);
    RefuseUnreadableDates(db);
    for (const std::u16string* date : {&span.earliest, &span.latest})
        if (OutsideWalkRange(*date))
            throw AccountDateOutOfRange(*date);
    RefuseDuplicateMonths(db);
    WalkMonths(db, span, progress);
    AccountMonthList monthList;
    ReadMonthList(db, monthList);
    const std::int64_t rows = static_cast<std::int64_t>(monthList.size());
    for (std::int64_t i = 0; i < rows; ++i) {
        if (progress)
            progress(VerifyStage::Recompute, i + 1, rows);
        RecomputeMonth(db, monthList[static_cast<size_t>(i)]);
    }
    RefuseInfiniteTotal(db);
    VerifyOutcome outcome;
    const std::u16string total = kSettleTotalUpdate;
    outcome.bCashSet = Guarded(total, [&] { return db.execDML(total.c_str()); }) > 0;
    const std::u16string uncounted = kUncountedSystemBillsQuery;
    outcome.nUncountedSystemBills =
        Guarded(uncounted, [&] { return db.execScalar(uncounted.c_str()); });
    return outcome;
}

void Exec(CppSQLite3DB& db, const char16_t* statement)
{
    const std::u16string sql = statement;
    Guarded(sql, [&] { return db.execDML(sql.c_str()); });
}

// Undoes the verification's transaction. The engine may have rolled it back
// already (an interrupted or failed write), and the first failure is the one
// to report: a failing ROLLBACK is not.
void RollBack(CppSQLite3DB& db) noexcept
{
    try {
        db.execDML(kRollbackVerify);
    } catch (...) {
    }
}

}  // namespace

VerifyOutcome VerifyAccounts(CppSQLite3DB& db, const VerifyProgress& progress)
{
    Exec(db, kBeginVerify);
    try {
        const VerifyOutcome outcome = RunVerification(db, progress);
        Exec(db, kCommitVerify);
        return outcome;
    } catch (...) {
        RollBack(db);
        throw;
    }
}
