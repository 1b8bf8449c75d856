/*
 * Compares an open database with one built-in list of the tables and columns the verification
 * uses, and returns each finding as a line of text; an empty list means nothing was found.
 * ReadModelColumns and ReadModelViews query the file, and their results go to MissingFromModel and
 * WrittenViews, which need no connection. AccountDataProblems reads the rows themselves, so its
 * tables must exist by then.
 */
#include "AccountSetCheck.h"

#include "AccountVerifier.h"

#include <algorithm>

namespace {

struct ModelTable {
    const char16_t* name;
    std::vector<const char16_t*> columns;
    bool written;  // the verification inserts or updates its rows
};

// Every table and column the verification's statements name.
const std::vector<ModelTable>& VerificationModel()
{
    // Built at the first call and kept until the program ends, so the returned reference and the
    // name pointers stay valid.
    static const std::vector<ModelTable> model = {
        {u"SaleBills", {u"BillDate", u"IsSystem", u"GetAmount"}, false},
        {u"PurBills", {u"BillDate", u"IsSystem", u"GetAmount"}, false},
        {u"Account", {u"AccountDate", u"InAmount", u"OutAmount", u"ProjectType"}, false},
        {u"AccountMonth",
         {u"AccountMonthID", u"Month", u"InAmount", u"OutAmount", u"Balance", u"SettleAcctID",
          u"SettleAcctName"},
         true},
        {u"SettleAcct", {u"SettleAcctID", u"CurAmount"}, true},
    };
    return model;
}

// Folds ASCII letters only, as the engine does when it compares names.
char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace

std::vector<std::u16string> IntegrityProblems(CppSQLite3DB& db)
{
    std::vector<std::u16string> problems;
    for (CppSQLite3Query q = db.execQuery(u"PRAGMA integrity_check;"); !q.eof(); q.nextRow())
        problems.emplace_back(q.fieldValue(0));
    // The engine reports a sound database as the single row "ok", which is no problem; any other
    // rows are kept as they came.
    if (problems.size() == 1 && problems[0] == u"ok")
        problems.clear();
    return problems;
}

FoundColumns ReadModelColumns(CppSQLite3DB& db)
{
    FoundColumns found;
    for (const ModelTable& table : VerificationModel()) {
        // The model's own names only: nothing from the file goes into the text.
        const std::u16string sql =
            u"select name from pragma_table_info('" + std::u16string(table.name) + u"');";
        std::vector<std::u16string> columns;
        for (CppSQLite3Query q = db.execQuery(sql.c_str()); !q.eof(); q.nextRow())
            columns.emplace_back(q.fieldValue(0));
        if (!columns.empty())
            found[table.name] = std::move(columns);
    }
    return found;
}

std::vector<std::u16string> ReadModelViews(CppSQLite3DB& db)
{
    std::vector<std::u16string> views;
    for (const ModelTable& table : VerificationModel()) {
        const std::u16string sql = u"select 1 from sqlite_master where type = 'view' and name = '" +
                                   std::u16string(table.name) + u"' collate nocase;";
        // One row is enough to know the view exists. The model's spelling is stored, which lets
        // WrittenViews compare names exactly.
        if (!db.execQuery(sql.c_str()).eof())
            views.emplace_back(table.name);
    }
    return views;
}

// A view in place of a table that is only read, such as SaleBills, is accepted; one named
// AccountMonth or SettleAcct is reported.
std::vector<std::u16string> WrittenViews(const std::vector<std::u16string>& views)
{
    std::vector<std::u16string> problems;
    for (const ModelTable& table : VerificationModel())
        if (table.written && std::find(views.begin(), views.end(), table.name) != views.end())
            problems.push_back(u"表 " + std::u16string(table.name) + u" 是视图（校对账户数据要写入它，需要表）");
    return problems;
}

std::vector<std::u16string> MissingFromModel(const FoundColumns& found)
{
    std::vector<std::u16string> missing;
    for (const ModelTable& table : VerificationModel()) {
        const auto has = found.find(table.name);
        if (has == found.end()) {
            missing.push_back(u"表 " + std::u16string(table.name));
            // A missing table is one line; its columns are not listed as well.
            continue;
        }
        for (const char16_t* column : table.columns) {
            const std::vector<std::u16string>& columns = has->second;
            // The file may have more columns than the model, in any order and case: "billdate"
            // satisfies BillDate.
            if (std::none_of(columns.begin(), columns.end(),
                             [&](const std::u16string& c) { return SameName(c, column); }))
                missing.push_back(u"列 " + std::u16string(table.name) + u"." + column);
        }
    }
    return missing;
}

std::vector<std::u16string> AccountDataProblems(CppSQLite3DB& db)
{
    std::vector<std::u16string> problems;
    for (const DuplicateMonth& month : DuplicateMonths(db))
        problems.push_back(DuplicateMonthText(month));
    // The rows the verification's total update writes.
    if (db.execScalar(u"select count(*) from SettleAcct where SettleAcctID=1;") == 0)
        problems.emplace_back(u"SettleAcct 中没有 SettleAcctID=1 的现金账户（校对账户数据不会设置现金金额）");
    return problems;
}

// The model in the form ReadModelColumns returns, as if read from a file that lacks nothing:
// MissingFromModel finds nothing missing in it.
FoundColumns ModelColumns()
{
    FoundColumns model;
    for (const ModelTable& table : VerificationModel())
        model[table.name].assign(table.columns.begin(), table.columns.end());
    return model;
}
