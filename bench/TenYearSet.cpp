/*
 * Builds the SQL text that tops up three tables to fixed row counts, without running it. The rows
 * already there are counted first, and the differences go into a template whose recursive queries
 * number the new rows and derive dates, amounts and flags from that number alone, so equal counts
 * give equal rows. The caller has to run the text on the same database before its counts change,
 * and outside a transaction, because the text brings its own BEGIN and COMMIT.
 */
#include "TenYearSet.h"

#include <stdexcept>

namespace {

// Ten years ending where the demo's own bills end; the demo's tables and
// columns as they are, filled where the verification reads them. {sales},
// {purchases} and {entries} are the rows to add.
const char kGrowTemplate[] = R"sql(
BEGIN;
INSERT INTO SaleBills (BillNo, BillDate, CustomerID, BillAmount, GetAmount, SettleAcctID,
                       SettleAcctName, IsSystem, Operator, CreateTime)
WITH RECURSIVE seq(n) AS (
    SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < {sales}
), dated AS (
    SELECT n, date('2014-07-01', '+' || ((n - 1) * 3652 / {sales}) || ' days') AS d FROM seq
)
SELECT printf('XSB%07d', n), d, 1 + n % 11, (2500 + n * 7919 % 9973 * 16) / 100.0,
       CASE WHEN n % 5 = 0 THEN 0 ELSE (2500 + n * 7919 % 9973 * 16) / 100.0 END,
       1, '现金', CASE WHEN n % 1000 = 0 THEN 1 ELSE 0 END, '张敏', d || ' 10:00:00'
FROM dated;
INSERT INTO PurBills (BillNo, BillDate, SupplierID, BillAmount, GetAmount, SettleAcctID,
                      SettleAcctName, IsSystem, Operator, CreateTime)
WITH RECURSIVE seq(n) AS (
    SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < {purchases}
), dated AS (
    SELECT n, date('2014-07-01', '+' || ((n - 1) * 3652 / {purchases}) || ' days') AS d FROM seq
)
SELECT printf('CGB%07d', n), d, 1 + n % 6, (20000 + n * 6007 % 7919 * 54) / 100.0,
       CASE WHEN n % 4 = 0 THEN 0 ELSE (20000 + n * 6007 % 7919 * 54) / 100.0 END,
       2, '银行存款', CASE WHEN n % 1000 = 0 THEN 1 ELSE 0 END, '王建国', d || ' 11:00:00'
FROM dated;
INSERT INTO Account (AccountNo, AccountDate, SettleAcctID, SettleAcctName, ProjectType,
                     ProjectName, InAmount, OutAmount, Operator, CreateTime)
WITH RECURSIVE seq(n) AS (
    SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < {entries}
), dated AS (
    SELECT n, date('2014-07-01', '+' || ((n - 1) * 3652 / {entries}) || ' days') AS d FROM seq
)
SELECT printf('SZB%07d', n), d, 1, '现金', 1 + n % 5, '日常收支',
       CASE WHEN n % 5 IN (2, 3) THEN (n * 3571 % 9001 + 100) / 10.0 ELSE 0 END,
       CASE WHEN n % 5 IN (2, 3) THEN 0 ELSE (n * 3571 % 9001 + 100) / 10.0 END,
       '赵丽', d || ' 15:00:00'
FROM dated;
DELETE FROM AccountMonth;
COMMIT;
)sql";

void Replace(std::string& text, const std::string& token, long long value)
{
    // Each token stands twice in the template, as row limit and as divisor of the dates. The
    // search resumes at the number just written, whose digits cannot match a token, so the loop
    // ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), std::to_string(value));
}

}  // namespace

std::string TenYearGrowSql(CppSQLite3DB& db)
{
    const long long sales = kTenYearSaleBills - db.execScalar(u"SELECT count(*) FROM SaleBills");
    const long long purchases = kTenYearPurBills - db.execScalar(u"SELECT count(*) FROM PurBills");
    const long long entries = kTenYearEntries - db.execScalar(u"SELECT count(*) FROM Account");
    // Zero is refused as well: the recursive query yields row 1 whatever its limit, and its date
    // would divide by zero. A second run on a grown set therefore throws instead of adding rows.
    if (sales < 1 || purchases < 1 || entries < 1)
        throw std::runtime_error("the demo already holds more rows than the grown set");
    // Day offsets use integer division, starting at 0 and staying below 3652. Every fifth new sale
    // and every fourth purchase has a GetAmount of 0. Account row 2 has ProjectType 3 and an
    // InAmount of (7142 + 100) / 10.0 = 724.2.
    std::string sql = kGrowTemplate;
    Replace(sql, "{sales}", sales);
    Replace(sql, "{purchases}", purchases);
    Replace(sql, "{entries}", entries);
    return sql;
}
