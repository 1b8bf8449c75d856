#include "VerifyPreview.h"

#include <algorithm>

namespace {

// An amount's two columns: as shown, then exact.
std::u16string AmountColumns(const std::u16string& name)
{
    return u"case when typeof(" + name + u") in ('integer','real') then cast(" + name +
           u" as text) else quote(" + name + u") end, quote(" + name + u")";
}

// Row id rather than AccountMonthID: it tells rows apart even where the
// column is NULL or repeated.
std::u16string MonthRowsQuery()
{
    return u"select rowid as RowId, Month, " + AmountColumns(u"InAmount") + u", " +
           AmountColumns(u"OutAmount") + u", " + AmountColumns(u"Balance") +
           u" from AccountMonth order by rowid;";
}

std::u16string CashQuery()
{
    return u"select " + AmountColumns(u"CurAmount") + u" from SettleAcct where SettleAcctID=1;";
}

StoredAmount AmountAt(const CppSQLite3Query& q, int col)
{
    return {q.fieldValue(col), q.fieldValue(col + 1)};
}

bool SameAmounts(const MonthRowSnapshot& a, const MonthRowSnapshot& b)
{
    return a.in == b.in && a.out == b.out && a.balance == b.balance;
}

std::u16string Change(const StoredAmount& before, const StoredAmount& after)
{
    return before.strShown + u" → " + after.strShown;
}

std::u16string CashText(const std::optional<StoredAmount>& amount)
{
    return amount ? amount->strShown : u"（无此行）";
}

}  // namespace

VerifySnapshot TakeVerifySnapshot(CppSQLite3DB& db)
{
    VerifySnapshot snapshot;
    const std::u16string rows = MonthRowsQuery();
    for (CppSQLite3Query q = db.execQuery(rows.c_str()); !q.eof(); q.nextRow())
        snapshot.months.push_back({q.getInt64Field(u"RowId"), q.fieldValue(1), AmountAt(q, 2),
                                   AmountAt(q, 4), AmountAt(q, 6)});
    const std::u16string cash = CashQuery();
    CppSQLite3Query q = db.execQuery(cash.c_str());
    if (!q.eof())
        snapshot.cash = AmountAt(q, 0);
    return snapshot;
}

VerifyChanges DiffSnapshots(const VerifySnapshot& before, const VerifySnapshot& after)
{
    VerifyChanges changes;
    for (const MonthRowSnapshot& row : after.months) {
        const auto old = std::find_if(before.months.begin(), before.months.end(),
                                      [&](const MonthRowSnapshot& r) { return r.nRowId == row.nRowId; });
        if (old == before.months.end())
            changes.inserted.push_back(row);
        else if (!SameAmounts(*old, row))
            changes.changed.push_back({*old, row});
    }
    changes.cashBefore = before.cash;
    changes.cashAfter = after.cash;
    changes.cashChanged = before.cash != after.cash;
    return changes;
}

namespace {

std::u16string ChangeLines(const VerifyChanges& changes)
{
    if (changes.empty())
        return u"校对账户数据不会更改任何数据。\n";
    std::u16string text;
    for (const MonthRowSnapshot& row : changes.inserted)
        text += u"新增月份 " + row.strMonth + u"：收入 " + row.in.strShown + u"，支出 " +
                row.out.strShown + u"，余额 " + row.balance.strShown + u"\n";
    for (const VerifyChanges::Changed& c : changes.changed)
        text += u"更改月份 " + c.after.strMonth + u"：收入 " + Change(c.before.in, c.after.in) +
                u"，支出 " + Change(c.before.out, c.after.out) + u"，余额 " +
                Change(c.before.balance, c.after.balance) + u"\n";
    if (changes.cashChanged)
        text += u"现金账户当前金额：" + CashText(changes.cashBefore) + u" → " +
                CashText(changes.cashAfter) + u"\n";
    return text;
}

}  // namespace

std::u16string DescribeChanges(const VerifyChanges& changes)
{
    std::u16string text = ChangeLines(changes);
    for (const std::u16string& note : VerifyNotes(changes.outcome))
        text += note + u"\n";
    return text;
}

VerifyChanges PreviewVerification(CppSQLite3DB& source, const VerifyProgress& progress)
{
    CppSQLite3DB copy;
    copy.open(u":memory:");
    source.backupTo(copy);
    const VerifySnapshot before = TakeVerifySnapshot(copy);
    const VerifyOutcome outcome = VerifyAccounts(copy, progress);
    VerifyChanges changes = DiffSnapshots(before, TakeVerifySnapshot(copy));
    changes.outcome = outcome;
    return changes;
}
