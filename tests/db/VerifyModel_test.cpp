// acctmgr check's list of the tables and columns the verification uses must
// not drift from the verification's statements: an account set built from the
// list verifies, and one that lacks any listed column or table does not.
#include "AccountSetCheck.h"
#include "AccountVerifier.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A value for each column the list may name; other columns stay NULL.
const std::map<std::u16string, std::u16string> kValues = {
    {u"IsSystem", u"0"},    {u"GetAmount", u"10"},   {u"InAmount", u"5"},
    {u"OutAmount", u"2"},   {u"ProjectType", u"0"},  {u"SettleAcctID", u"1"},
    {u"CurAmount", u"0"},
};

// One row for each table but AccountMonth, which the verification fills: a
// sales bill, a purchase bill and an entry over two months.
std::u16string RowValue(const std::u16string& table, const std::u16string& column)
{
    if (column == u"BillDate" || column == u"AccountDate")
        return table == u"PurBills" ? u"'2024-04-20'" : u"'2024-03-05'";
    const auto known = kValues.find(column);
    return known == kValues.end() ? u"NULL" : known->second;
}

// The set built from `model`, in memory.
void Build(CppSQLite3DB& db, const FoundColumns& model)
{
    db.open(u"");
    for (const auto& [table, columns] : model) {
        std::u16string create = u"create table " + table + u"(";
        std::u16string names, values;
        for (const std::u16string& column : columns) {
            create += (names.empty() ? u"" : u", ") + column;
            names += (names.empty() ? u"" : u", ") + column;
            values += (values.empty() ? u"" : u", ") + RowValue(table, column);
        }
        db.execDML((create + u");").c_str());
        if (table != u"AccountMonth" && !columns.empty())
            db.execDML((u"insert into " + table + u"(" + names + u") values(" + values + u");")
                           .c_str());
    }
}

TEST(VerifyModel, TheListedTablesAndColumnsAreEnoughToVerify)
{
    CppSQLite3DB db;
    Build(db, ModelColumns());
    EXPECT_TRUE(MissingFromModel(ReadModelColumns(db)).empty());
    EXPECT_NO_THROW(VerifyAccounts(db));
    EXPECT_EQ(db.execScalar(u"select count(*) from AccountMonth;"), 2);
}

TEST(VerifyModel, WithoutAnyListedColumnOrTableTheVerificationFails)
{
    const FoundColumns model = ModelColumns();
    for (const auto& [table, columns] : model) {
        for (size_t i = 0; i <= columns.size(); ++i) {
            FoundColumns lacking = model;
            std::u16string missing;
            if (i < columns.size()) {  // each column, then the whole table
                lacking[table].erase(lacking[table].begin() + static_cast<std::ptrdiff_t>(i));
                missing = u"列 " + table + u"." + columns[i];
            } else {
                lacking.erase(table);
                missing = u"表 " + table;
            }
            SCOPED_TRACE(ToUtf8(missing));
            CppSQLite3DB db;
            Build(db, lacking);
            EXPECT_EQ(MissingFromModel(ReadModelColumns(db)), std::vector<std::u16string>{missing});
            EXPECT_THROW(VerifyAccounts(db), AccountVerifyError);
        }
    }
}

}  // namespace
