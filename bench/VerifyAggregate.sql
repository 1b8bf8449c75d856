-- The reference for the verification's speed: one aggregate pass that
-- writes the same AccountMonth rows and CurAmount in one transaction taken
-- as the verification takes it (BEGIN EXCLUSIVE), for account sets whose
-- dates are all "YYYY-MM-DD" with an optional time (the benchmark's). The
-- verification's refusals (dates that are no dates or out of its range, a
-- month with two rows, sums that are not finite) are left out: the
-- benchmark's set has none of them. Like the verification, the span leaves
-- system bills out and the month sums count them. Run by the sqlite3 shell.
BEGIN EXCLUSIVE;
WITH RECURSIVE
span(first, last) AS (
    SELECT date(min(d), 'start of month'), date(max(d), 'start of month') FROM (
        SELECT BillDate AS d FROM SaleBills WHERE IsSystem = 0
        UNION ALL SELECT BillDate FROM PurBills WHERE IsSystem = 0
        UNION ALL SELECT AccountDate FROM Account)
),
months(m) AS (
    SELECT first FROM span WHERE first IS NOT NULL
    UNION ALL SELECT date(m, '+1 month') FROM months, span WHERE m < last
)
INSERT INTO AccountMonth (Month, InAmount, OutAmount, Balance, SettleAcctID, SettleAcctName)
SELECT m, 0, 0, 0, 1, '现金' FROM months
WHERE NOT EXISTS (SELECT 1 FROM AccountMonth WHERE strftime('%Y-%m', Month) = strftime('%Y-%m', m));
CREATE TEMP TABLE sums AS
SELECT ym, sum(i) AS i, sum(o) AS o, sum(b) AS b FROM (
    SELECT substr(BillDate, 1, 7) AS ym, ifnull(GetAmount, 0) AS i, 0 AS o,
           ifnull(GetAmount, 0) AS b FROM SaleBills
    UNION ALL SELECT substr(BillDate, 1, 7), 0, ifnull(GetAmount, 0), -ifnull(GetAmount, 0)
           FROM PurBills
    UNION ALL SELECT substr(AccountDate, 1, 7), ifnull(InAmount, 0), ifnull(OutAmount, 0),
           ifnull(InAmount, 0) - ifnull(OutAmount, 0) FROM Account WHERE ProjectType <> 1)
GROUP BY ym;
UPDATE AccountMonth SET
    InAmount = round(ifnull((SELECT i FROM sums WHERE ym = substr(date(Month), 1, 7)), 0), 2),
    OutAmount = round(ifnull((SELECT o FROM sums WHERE ym = substr(date(Month), 1, 7)), 0), 2),
    Balance = round(ifnull((SELECT b FROM sums WHERE ym = substr(date(Month), 1, 7)), 0), 2);
UPDATE SettleAcct SET CurAmount = (SELECT ifnull(sum(Balance), 0) FROM AccountMonth) WHERE SettleAcctID = 1;
COMMIT;
